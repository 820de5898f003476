#pragma once

#include <QWidget>

#include <vector>

#include "core/models/register_model.h"
#include "ui/screens/auth/sign_in_parts.h"
#include "ui/shell/page_context.h"

class QVBoxLayout;

namespace kelvora {

// Lists the account's registers (fetched on opening); tapping one selects it after a question.
class RegisterSelectionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit RegisterSelectionScreen(PageContext& context, QWidget* parent = nullptr);
  QList<QWidget*> cards() const { return cards_; }
  void tapCard(int index);
  signin::FetchStatus* fetchStatus() const { return status_; }

  static inline const QString kFetchFailed = QStringLiteral(
      "The registers could not be loaded: the back office cannot be reached or did not answer "
      "readably. Check the network and try again.");

 Q_SIGNALS:
  // A fetch of the register list has ended, well or not.
  void loaded();

 private:
  void fetch();
  void showRegisters(std::vector<RegisterModel> registers);
  PageContext& context_;
  QVBoxLayout* list_ = nullptr;
  std::vector<RegisterModel> registers_;
  QList<QWidget*> cards_;
  signin::FetchStatus* status_ = nullptr;
};

}  // namespace kelvora
