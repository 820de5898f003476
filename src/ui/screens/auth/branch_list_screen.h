#pragma once

#include <QWidget>

#include "core/observable.h"
#include "ui/shell/page_context.h"

class QVBoxLayout;

namespace kelvora {

class ListStatus;

// Lists the account's branches (fetched on opening); tapping one selects it after a question.
class BranchListScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BranchListScreen(PageContext& context, QWidget* parent = nullptr);
  // The branch cards, in list order.
  QList<QWidget*> cards() const { return cards_; }
  ListStatus* listStatus() const { return status_; }
  void tapCard(int index);

 private:
  void fetch();
  void rebuild();
  PageContext& context_;
  QVBoxLayout* list_ = nullptr;
  ListStatus* status_ = nullptr;
  QList<QWidget*> cards_;
  Subscription subscription_;
};

}  // namespace kelvora
