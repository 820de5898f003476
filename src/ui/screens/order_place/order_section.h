#pragma once

#include <QWidget>

#include <functional>

#include "core/date_time.h"
#include "core/models/order_type.h"
#include "core/models/pos_order_model.h"
#include "ui/models/observable_list_model.h"

class QConcatenateTablesProxyModel;
class QStandardItemModel;

namespace kelvora {

class ListFilterProxy;
class OrderPlaceState;
class TileView;

// How an order shows on its tile: the first guest's name and number, the status colour and the age.
QVariant orderTileData(const PosOrderModel& order, int role);

// The take-out, delivery (and app-order) sections: a "New Order" tile, then a tile for each open order
// of the type, in store order. A paid order leaves the section.
class OrderSection : public QWidget {
  Q_OBJECT
 public:
  OrderSection(OrderPlaceState& state, const ObservableList<PosOrderModel>& orders, OrderType type, bool newOrderTile,
               std::function<TimePoint()> now, QWidget* parent = nullptr);

  OrderType orderType() const { return type_; }
  TileView* view() const { return view_; }
  // Orders shown (the "New Order" tile not counted).
  int orderCount() const;
  int refreshAges();

 Q_SIGNALS:
  // A long press on an order's tile.
  void orderLongPressed(const kelvora::PosOrderModel& order);

 private:
  OrderPlaceState& state_;
  OrderType type_;
  bool newOrderTile_;
  ObservableListModel<PosOrderModel>* orders_ = nullptr;
  ListFilterProxy* open_ = nullptr;
  QStandardItemModel* newTile_ = nullptr;
  QConcatenateTablesProxyModel* tiles_ = nullptr;
  TileView* view_ = nullptr;
};

// The third-party section: a single "Other Manage" button without an action.
class OtherManage : public QWidget {
  Q_OBJECT
 public:
  explicit OtherManage(QWidget* parent = nullptr);
};

}  // namespace kelvora
