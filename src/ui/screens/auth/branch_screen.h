#pragma once

#include <QWidget>

#include "core/observable.h"
#include "ui/shell/page_context.h"

class QVBoxLayout;

namespace kelvora {

// Branch management: the list last fetched, with edit and delete (branches are kept in the back office).
class BranchScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BranchScreen(PageContext& context, QWidget* parent = nullptr);
  int cardCount() const { return static_cast<int>(cards_.size()); }
  void edit(int index);
  void remove(int index);

 private:
  void rebuild();
  PageContext& context_;
  QVBoxLayout* list_ = nullptr;
  QList<QWidget*> cards_;
  Subscription subscription_;
};

}  // namespace kelvora
