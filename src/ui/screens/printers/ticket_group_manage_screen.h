#pragma once

#include <QWidget>

#include <vector>

#include "core/models/product_model.h"
#include "core/observable.h"
#include "ui/screens/printers/ticket_group_manage_state.h"
#include "ui/shell/page_context.h"

class QHBoxLayout;
class QLabel;
class QListView;

namespace kelvora {

class CustomButton;
template <class T>
class ObservableListModel;

// "Manage Ticket Group": a button per group (long press removes it), the selected group's products,
// "Add Ticket Group" in the title bar and "ADD PRODUCT TO YOUR KITCHEN GROUP" for the selected group.
class TicketGroupManageScreen : public QWidget {
  Q_OBJECT
 public:
  explicit TicketGroupManageScreen(PageContext& context, QWidget* parent = nullptr);

  TicketGroupManageState& state() { return *state_; }
  const std::vector<CustomButton*>& groupButtons() const { return groupButtons_; }
  CustomButton* addProductButton() const { return addProduct_; }
  QListView* membersView() const { return view_; }
  void openAddTicketGroup();
  void openSelectProduct();

 private:
  void rebuildButtons();
  PageContext& context_;
  TicketGroupManageState* state_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  std::vector<CustomButton*> groupButtons_;
  CustomButton* addProduct_ = nullptr;
  QLabel* hint_ = nullptr;
  ObservableListModel<ProductModel>* model_ = nullptr;
  QListView* view_ = nullptr;
  Subscription groupsChanged_;
};

}  // namespace kelvora
