/*
 * Shows the products of ManageProductState in a numbered table with fixed column widths. A tap on
 * a ticket-group cell opens a menu of groups, and picking one calls `chooseTicketGroup` on the
 * state. When the state emits `routingChanged`, every cell is marked changed so the ticket-group
 * column reads its value again. The state also gets a confirm callback that opens a question alert
 * on this widget.
 */
#include "ui/screens/backoffice/manage_product_screen.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "services/category_service.h"
#include "services/product_service.h"
#include "services/service_registry.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/data_table.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/models/numbered_table_model.h"
#include "ui/shell/navigator.h"

namespace kelvora {

ManageProductScreen::ManageProductScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  auto& services = context.services;
  state_ = new ManageProductState(
      services.get<ProductService>(), services.get<CategoryService>(), services.get<TicketGroupService>(),
      services.get<TicketProductService>(),
      [this](const QString& question, std::function<void()> onYes) {
        confirmationAlert(this, question, std::move(onYes));
      },
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Manage Product"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);

  model_ = new NumberedTableModel<ProductModel>(state_->products(), state_->columns(), this);
  table_ = dataTable(model_, Theme::primary(), Qt::white, this);
  table_->setColumnWidth(ManageProductState::Sl, 60);
  table_->setColumnWidth(ManageProductState::Product, 280);
  table_->setColumnWidth(ManageProductState::Category, 200);
  table_->setColumnWidth(ManageProductState::TicketGroup, 200);
  table_->setColumnWidth(ManageProductState::SortCode, 130);
  // Price, tax and final price share one width of 120 px.
  for (int c : {ManageProductState::Price, ManageProductState::Tax, ManageProductState::FinalPrice}) {
    table_->setColumnWidth(c, 120);
  }
  table_->verticalHeader()->setDefaultSectionSize(64);  // up to three lines of a long name
  layout->addWidget(table_, 1);
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // A tap in any other column does nothing.
    if (index.column() == ManageProductState::TicketGroup) openTicketGroupMenu(index.row());
  });
  connect(state_, &ManageProductState::routingChanged, this, [this] {
    const int rows = model_->rowCount();
    // With no rows, `index(rows - 1, …)` would be invalid, so nothing is emitted. Otherwise the
    // range runs from (0, 0) to the last row and column, so every row refreshes at once.
    if (rows > 0) Q_EMIT model_->dataChanged(model_->index(0, 0), model_->index(rows - 1, model_->columnCount() - 1));
  });
}

QMenu* ManageProductScreen::openTicketGroupMenu(int row) {
  // A row outside the table gives no menu and a null result.
  if (row < 0 || row >= model_->rowCount()) return nullptr;
  // The product and group ids are copied into each action, so a pick applies to the product that
  // was tapped even if the table changes before the pick.
  const std::string productId = model_->itemAt(row).id;
  auto* menu = new QMenu(this);
  // The menu deletes itself when closed, so each tap's menu is freed without the caller.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(Theme::font(16));
  for (const auto& group : state_->groups()) {
    const std::string groupId = group.id;
    menu->addAction(QString::fromStdString(group.name),
                    [this, productId, groupId] { state_->chooseTicketGroup(productId, groupId); });
  }
  const QRect cell = table_->visualRect(model_->index(row, ManageProductState::TicketGroup));
  // The menu opens under the cell's bottom-left corner. The viewport maps that point to the
  // screen, since the cell rectangle is in viewport coordinates. `popup` does not block, so the
  // menu is returned while it is still open.
  menu->popup(table_->viewport()->mapToGlobal(cell.bottomLeft()));
  return menu;
}

}  // namespace kelvora
