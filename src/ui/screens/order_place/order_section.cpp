/*
 * Shows one order type's unpaid orders as tiles, optionally led by a fixed New Order tile. Orders
 * flow from the shared observable list through an ObservableListModel (filled by orderTileData),
 * then a ListFilterProxy keeping this type's unpaid orders, then a QConcatenateTablesProxyModel,
 * into a TileView drawn by StatusTileDelegate. Taps are mapped back through the concatenation and
 * the filter to the source row before reaching OrderPlaceState. OtherManage is a separate section
 * holding one Other Manage button.
 */
#include "ui/screens/order_place/order_section.h"

#include <QConcatenateTablesProxyModel>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/table/table_status.h"
#include "ui/common/custom_button.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/screens/order_place/floor_model.h"
#include "ui/screens/order_place/order_place_state.h"
#include "ui/screens/order_place/status_tile_delegate.h"
#include "ui/screens/order_place/tile_view.h"

namespace kelvora {

// Title and subtitle come from the first guest's name and contact number, and are blank with no
// guests. Age is createdAt in milliseconds since the epoch. Any other role gets an empty QVariant.
QVariant orderTileData(const PosOrderModel& order, int role) {
  switch (role) {
    case TitleRole:
      return order.guestList.empty() ? QString() : QString::fromStdString(order.guestList.front().name);
    case SubtitleRole:
      return order.guestList.empty() ? QString() : QString::fromStdString(order.guestList.front().contactNo);
    case BandColorRole:
      return QColor::fromRgba(tableStatusColorByOrder(&order));
    case StatusRole:
      return QString::fromLatin1(tableStatusName(orderStatus(&order)).data());
    case IdRole:
      return QString::fromStdString(order.localId);
    case AgeFromRole:
      return static_cast<qint64>(
          std::chrono::duration_cast<std::chrono::milliseconds>(order.createdAt.time_since_epoch()).count());
    default:
      return {};
  }
}

OrderSection::OrderSection(OrderPlaceState& state, const ObservableList<PosOrderModel>& orders, OrderType type,
                           bool newOrderTile, std::function<TimePoint()> now, QWidget* parent)
    : QWidget(parent), state_(state), type_(type), newOrderTile_(newOrderTile) {
  orders_ = new ObservableListModel<PosOrderModel>(orders, orderTileData, this);
  open_ = new ListFilterProxy(this);
  open_->setSourceModel(orders_);
  // The predicate reads the row from orders_ directly, which is valid because open_'s source model
  // is orders_.
  open_->setPredicate([this, type](const QAbstractItemModel&, int row, const ListFilter&) {
    const PosOrderModel& o = orders_->itemAt(row);
    return o.orderType == type && !o.isPaid;
  });
  // With dynamic filtering the predicate is re-run when rows change, so an order that becomes paid
  // drops out of the tiles.
  open_->setDynamicSortFilter(true);
  tiles_ = new QConcatenateTablesProxyModel(this);
  // The new-order tile's model is added before open_, so that tile always sits at row 0.
  if (newOrderTile_) {
    newTile_ = new QStandardItemModel(this);
    auto* item = new QStandardItem(QStringLiteral("New Order"));
    item->setData(true, NewOrderTileRole);
    newTile_->appendRow(item);
    tiles_->addSourceModel(newTile_);
  }
  tiles_->addSourceModel(open_);
  view_ = new TileView(new StatusTileDelegate(StatusTileDelegate::Kind::Order, std::move(now)), this);
  view_->setModel(tiles_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  layout->addStretch();
  connect(view_, &TileView::tileTapped, this, [this](const QModelIndex& index) {
    // The new-order tile is recognised by its role flag, not by its position.
    if (index.data(NewOrderTileRole).toBool()) {
      state_.startOrder(type_);
      return;
    }
    const QModelIndex inOpen = tiles_->mapToSource(index);
    // Indexes that map into newTile_ or any model other than open_ are ignored here.
    if (inOpen.model() != open_) return;
    const QModelIndex source = open_->mapToSource(inOpen);
    if (!source.isValid()) return;
    state_.openOrder(orders_->itemAt(source.row()));
  });
  connect(view_, &TileView::tileLongPressed, this, [this](const QModelIndex& index) {
    const QModelIndex inOpen = tiles_->mapToSource(index);
    // A long press on the new-order tile maps to newTile_ and so emits nothing.
    if (inOpen.model() != open_) return;
    const QModelIndex source = open_->mapToSource(inOpen);
    if (source.isValid()) Q_EMIT orderLongPressed(orders_->itemAt(source.row()));
  });
}

int OrderSection::orderCount() const {
  // Counts only filtered orders, so the new-order tile is never included.
  return open_->rowCount();
}

int OrderSection::refreshAges() {
  // Passes through the count of marked age lines from the view.
  return view_->refreshAges();
}

OtherManage::OtherManage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new CustomButton(QStringLiteral("Other Manage"), true, {}, this), 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addStretch();
}

}  // namespace kelvora
