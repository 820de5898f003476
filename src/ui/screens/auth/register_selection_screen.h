#pragma once

#include <QWidget>

#include <vector>

#include "core/models/register_model.h"
#include "ui/shell/page_context.h"

class QVBoxLayout;

namespace kelvora {

class ListStatus;

// Lists the account's registers (fetched on opening); tapping one selects it after a question.
class RegisterSelectionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit RegisterSelectionScreen(PageContext& context, QWidget* parent = nullptr);
  QList<QWidget*> cards() const { return cards_; }
  ListStatus* listStatus() const { return status_; }
  void tapCard(int index);

 Q_SIGNALS:
  void loaded();

 private:
  void fetch();
  void showRegisters(std::vector<RegisterModel> registers);
  PageContext& context_;
  QVBoxLayout* list_ = nullptr;
  ListStatus* status_ = nullptr;
  std::vector<RegisterModel> registers_;
  QList<QWidget*> cards_;
};

}  // namespace kelvora
