/*
 * Builds the app-order screen: status and type filter buttons, a fetch status line, a section of
 * accepted orders, and a staggered grid of app-order tiles. OnlineManageState holds the filters,
 * the fetched list and the accept and cancel flow. The widget listens to its signals and redraws
 * the buttons and tiles from it. refreshList reuses tiles whose order and actions are unchanged
 * and places each tile under the shortest of the columns. showAppOrderOf opens one tile in a
 * dialog for the app order stored on a POS order.
 */
#include "ui/screens/order_place/online_manage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "services/online_order_service.h"
#include "services/order_service.h"
#include "services/serial_number_service.h"
#include "services/service_registry.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/fetch_status.h"
#include "ui/common/text_label.h"
#include "ui/common/toast.h"
#include "ui/screens/order_place/app_order_cancel_form.h"
#include "ui/screens/order_place/online_manage_state.h"
#include "ui/screens/order_place/online_order_tile.h"
#include "ui/screens/order_place/order_section.h"

namespace kelvora {

namespace {

CustomButton* filterButton(const QString& label, std::function<void()> onTap, QWidget* parent) {
  CustomButtonOptions o;
  o.label = label;
  o.onTap = std::move(onTap);
  o.padding = {16, 10, 16, 10};
  o.fontSize = 15;
  return new CustomButton(o, parent);
}

}  // namespace

void showAppOrderOf(QWidget* parent, const PosOrderModel& order) {
  // A POS order without an app order shows nothing. One whose stored app order fails to parse
  // shows the parse error in a toast.
  if (!order.appOrder) return;
  auto appOrder = AppOrderModel::fromMap(*order.appOrder);
  if (!appOrder) {
    showToast(parent, QStringLiteral("The app order of this order cannot be shown: ") +
                          QString::fromStdString(appOrder.error().message()));
    return;
  }
  auto* tile = new OnlineOrderTile(*appOrder, AppOrderActions{});
  showAppDialog(parent, tile);
}

OnlineManage::OnlineManage(ServiceRegistry& services, OrderPlaceState& place, std::function<TimePoint()> now,
                           QWidget* parent)
    : QWidget(parent), services_(services) {
  auto& orders = services.get<OrderService>();
  // The confirm and toast callbacks hold a QPointer, so a call that arrives after this widget is
  // gone does nothing.
  QPointer<OnlineManage> self(this);
  ConfirmChoice confirm = [self](const QString& question, std::function<void()> onYes) {
    if (self) confirmationAlert(self, question, std::move(onYes));
  };
  auto toast = [self](const QString& text) {
    if (self) showToast(self, text);
  };
  state_ = new OnlineManageState(services.get<OnlineOrderService>(), orders, services.get<SerialNumberService>(),
                                 std::move(confirm), std::move(toast), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  auto* filters = new QHBoxLayout();
  filters->setSpacing(4);
  // There is one button per status and one per type, kept in maps keyed by value so refreshButtons
  // can highlight the selected ones. The stretch pushes the type buttons to the right.
  for (AppOrderStatus status : kAllAppOrderStatuses) {
    auto* b = filterButton(
        QString::fromStdString(appOrderStatusLabel(status)), [this, status] { state_->selectStatus(status); }, this);
    statusButtons_[status] = b;
    filters->addWidget(b);
  }
  filters->addStretch();
  for (AppOrderType type : kAllAppOrderTypes) {
    auto* b = filterButton(
        QString::fromStdString(appOrderTypeLabel(type)), [this, type] { state_->selectType(type); }, this);
    typeButtons_[type] = b;
    filters->addWidget(b);
  }
  layout->addLayout(filters);

  // Hidden until a fetch phase arrives. Its retry asks the state to fetch again.
  fetchStatus_ = new FetchStatus(
      OnlineManageState::kFetchFailed, [this] { state_->refresh(); }, this);
  fetchStatus_->hide();
  layout->addWidget(fetchStatus_);
  empty_ = textLabel(QStringLiteral("No app orders here"), 16, Qt::darkGray, this);
  empty_->hide();
  layout->addWidget(empty_);

  // Accepted app orders are read from the order list as APP_ORDER orders, so they are shown
  // through an OrderSection. A long press there opens the app order behind one.
  accepted_ = new OrderSection(place, orders.orderList.view(), OrderType::APP_ORDER, false, std::move(now), this);
  layout->addWidget(accepted_);
  connect(accepted_, &OrderSection::orderLongPressed, this,
          [this](const PosOrderModel& order) { showAppOrderOf(this, order); });

  grid_ = new QWidget(this);
  auto* columns = new QHBoxLayout(grid_);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(12);
  // Every column ends with a stretch from the start; refreshList empties and refills the columns.
  for (int i = 0; i < kColumns; ++i) {
    auto* column = new QVBoxLayout();
    column->setSpacing(12);
    column->addStretch();
    columns->addLayout(column);
    columns_.push_back(column);
  }
  columns->addStretch();
  layout->addWidget(grid_);
  layout->addStretch();

  connect(state_, &OnlineManageState::filtersChanged, this, [this] {
    refreshButtons();
    refreshList();
  });
  connect(state_, &OnlineManageState::listChanged, this, [this] { refreshList(); });
  // Only the matching tiles' accepting state changes, so the list is not rebuilt.
  connect(state_, &OnlineManageState::acceptingChanged, this, [this](const QString& id, bool accepting) {
    for (auto* tile : shown_) {
      if (tile->appOrder().id == id.toStdString()) tile->setAccepting(accepting);
    }
  });
  // Any phase other than Loading or Failed counts as loaded. The list is redrawn on each phase
  // because the empty note depends on it.
  connect(&state_->fetch(), &ListFetch::phaseChanged, this, [this](ListFetch::Phase phase) {
    switch (phase) {
      case ListFetch::Phase::Loading:
        fetchStatus_->loading();
        break;
      case ListFetch::Phase::Failed:
        fetchStatus_->failed();
        break;
      default:
        fetchStatus_->loaded();
    }
    refreshList();
  });
  refreshButtons();
  refreshList();
}

void OnlineManage::open() {
  state_->open();
}

CustomButton* OnlineManage::statusButton(AppOrderStatus status) const {
  auto it = statusButtons_.find(status);
  return it == statusButtons_.end() ? nullptr : it->second;
}

CustomButton* OnlineManage::typeButton(AppOrderType type) const {
  auto it = typeButtons_.find(type);
  return it == typeButtons_.end() ? nullptr : it->second;
}

std::vector<OnlineOrderTile*> OnlineManage::tiles() const {
  return shown_;
}

// Only the accepted section has age lines; while it is hidden, 0 is reported.
int OnlineManage::refreshAges() {
  return accepted_->isVisible() ? accepted_->refreshAges() : 0;
}

void OnlineManage::refreshButtons() {
  for (auto& [status, b] : statusButtons_) b->setHighlighted(status == state_->status());
  for (auto& [type, b] : typeButtons_) b->setHighlighted(type == state_->type());
}

void OnlineManage::refreshList() {
  // Exactly one of the accepted section and the tile grid is shown, depending on the selected
  // status.
  const bool acceptedShown = state_->status() == AppOrderStatus::ACCEPTED;
  accepted_->setVisible(acceptedShown);
  grid_->setVisible(!acceptedShown);

  std::vector<AppOrderModel> wanted = state_->shownAppOrders();
  const AppOrderActions actions = state_->actions();
  // A tile whose app order and actions are unchanged stays as it is; the others are made anew.
  // Several tiles may carry one id (the back office listed it twice): each is reused or deleted.
  std::multimap<std::string, OnlineOrderTile*> old;
  for (auto* tile : shown_) old.emplace(tile->appOrder().id, tile);
  std::vector<OnlineOrderTile*> next;
  next.reserve(wanted.size());
  for (const AppOrderModel& order : wanted) {
    // find returns a tile for the id, and a reused tile is erased, so a second order with the same
    // id takes another tile or a new one. For example, with old tiles X1 and X2 for id X, two
    // wanted X orders take one each.
    auto it = old.find(order.id);
    // A tile is reused only when both the order and the actions compare equal. Its accepting flag
    // is set again because the state holds it, not the order.
    if (it != old.end() && it->second->appOrder() == order && it->second->actions() == actions) {
      it->second->setAccepting(state_->accepting(order.id));
      next.push_back(it->second);
      old.erase(it);
      continue;
    }
    auto* tile = new OnlineOrderTile(order, actions, grid_);
    tile->setAccepting(state_->accepting(order.id));
    // Each lambda holds its own copy of the order, so taps act on the order as the tile shows it;
    // a changed order gets a new tile.
    connect(tile, &OnlineOrderTile::acceptTapped, this, [this, order] { state_->accept(order); });
    connect(tile, &OnlineOrderTile::cancelTapped, this, [this, order] { askCancel(order); });
    next.push_back(tile);
  }
  // Tiles left over are hidden at once, and deleteLater hands their destruction to the event loop.
  for (auto& [id, tile] : old) {
    tile->hide();
    tile->deleteLater();
  }
  // Staggered: each tile goes under the shortest column so far.
  for (auto* column : columns_) {
    while (column->count() > 0) delete column->takeAt(0);  // the widgets stay; only their places go
  }
  // Heights are estimated from size hints plus the 12-pixel spacing, and ties go to the leftmost
  // column. For example, with two columns, tiles 200, 150 and 180 high go left (0), right (0),
  // then right (162 < 212).
  std::vector<int> heights(columns_.size(), 0);
  for (auto* tile : next) {
    const auto shortest = std::ranges::min_element(heights) - heights.begin();
    columns_[static_cast<std::size_t>(shortest)]->addWidget(tile);
    heights[static_cast<std::size_t>(shortest)] += tile->sizeHint().height() + 12;
    tile->show();
  }
  // A trailing stretch keeps the tiles packed at the top of each column.
  for (auto* column : columns_) column->addStretch();
  shown_ = std::move(next);
  // The empty note shows only after a loaded fetch with nothing to show, never while loading or
  // after a failure.
  empty_->setVisible(!acceptedShown && shown_.empty() && state_->fetch().phase() == ListFetch::Phase::Loaded);
}

void OnlineManage::askCancel(const AppOrderModel& order) {
  // If mayCancel refuses this id, the tap does nothing.
  if (!state_->mayCancel(order.id)) return;
  QPointer<OnlineManage> self(this);
  AppDialogOptions options;
  // The answer is awaited in the form; it closes itself once the back office has answered.
  options.barrierDismissible = false;
  options.escapeDismissible = false;
  // The form's result reaches the state only if this widget still exists when the back office
  // answers.
  auto* form = new AppOrderCancelForm(services_.get<OnlineOrderService>(), order, [self](const ActionResult& result) {
    if (self) self->state_->cancelEnded(result);
  });
  showAppDialog(this, form, {}, options);
}

}  // namespace kelvora
