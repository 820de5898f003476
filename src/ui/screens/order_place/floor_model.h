#pragma once

#include <QAbstractListModel>
#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/date_time.h"
#include "core/models/pos_order_model.h"
#include "core/models/table_model.h"
#include "core/observable.h"
#include "core/table/table_status.h"
#include "ui/models/list_roles.h"

namespace kelvora {

class OrderService;
class TableService;

// Roles of the home page's tiles beyond the common ones.
enum TileRole : int {
  AgeFromRole = FirstScreenRole,  // qint64 ms since the epoch of the order's creation; none: no age line
  KotMarkerRole,                  // bool: a KOT was sent for the linked order
  NewOrderTileRole,               // bool: the "New Order" tile of a section
};

// How one table shows: its status and age come from the order linked to it.
struct TableTile {
  TableModel table;
  TableStatusType status = TableStatusType::BLANK;
  std::optional<TimePoint> orderCreatedAt;  // none: free, or its order is no longer stored
  bool kotSent = false;
  bool operator==(const TableTile&) const = default;
};

// The tables of one group as rows. A row changes only when what it shows changes.
class TableTilesModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit TableTilesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const TableTile& tile(int row) const { return tiles_.at(static_cast<std::size_t>(row)); }
  // The same tables in the same order change only the rows that differ; anything else resets.
  void setTiles(std::vector<TableTile> tiles);
  void setTile(int row, TableTile tile);

 private:
  std::vector<TableTile> tiles_;
};

// The dine-in floor as models, without a widget: one TableTilesModel per table group, kept in step with
// the floor plan and the order store. An order change touches only the row of the table linked to it
// (found through the floor plan's index by order).
class FloorModel : public QObject {
  Q_OBJECT
 public:
  FloorModel(TableService& tables, OrderService& orders, QObject* parent = nullptr);

  int groupCount() const { return static_cast<int>(models_.size()); }
  TableTilesModel* tilesOf(int group) const { return models_.at(static_cast<std::size_t>(group)).get(); }
  const TableGroupModel& group(int group) const;
  // The tile of a table as it is now.
  TableTile tileFor(const TableModel& table) const;
  // False when the stored floor plan could not be read (it was kept aside and the floor starts empty).
  bool floorPlanRead() const;

 Q_SIGNALS:
  void groupsInserted(int first, int count);
  void groupsRemoved(int first, int count);
  void groupsReset();
  // A group was replaced (name, tables or links); its model has followed.
  void groupChanged(int group);

 private:
  void onGroupsChanged(const ListChange& change);
  void onOrdersChanged(const ListChange& change);
  void refreshTableOf(const std::string& localId);
  void refreshAll();
  void rebuildOrderIndex();
  const PosOrderModel* findOrder(const std::string& localId) const;
  std::vector<TableTile> tilesOfGroup(const TableGroupModel& group) const;

  TableService& tables_;
  OrderService& orders_;
  std::vector<std::unique_ptr<TableTilesModel>> models_;
  std::unordered_map<std::string, std::size_t> orderIndex_;  // local_id -> position in the order list
  std::vector<std::string> leaving_;                         // orders about to be removed
  // Orders seated at a table yet no longer open (paid, still seated until deleted): read from the store,
  // and read again when the stored orders change, as they are not in the open list.
  mutable std::unordered_set<std::string> finishedSeated_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
