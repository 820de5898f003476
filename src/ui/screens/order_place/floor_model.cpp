/*
 * Keeps one TableTilesModel per table group in step with the floor plan and the order store.
 * FloorModel builds each group's tiles through tileFor, which finds a table's linked order through
 * a local-id index over the open order list and otherwise reads it from the store. Changes to the
 * group list insert, erase, refill or rebuild the per-group models and then emit the matching
 * signal. Changes to the order list keep the index current and refresh only the tile of the table
 * holding that order. Ids of orders about to be removed are captured before the removal, because
 * afterwards they can no longer be read from the list.
 */
#include "ui/screens/order_place/floor_model.h"

#include <QColor>

#include "services/order_service.h"
#include "services/table_service.h"

namespace kelvora {

// The list is flat: only the invalid root has rows, so any valid parent gets 0.
int TableTilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(tiles_.size());
}

QVariant TableTilesModel::data(const QModelIndex& index, int role) const {
  // Indexes from another model, or out of range, give an empty value before the vector is touched.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const TableTile& t = tiles_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case TitleRole:
      return QStringLiteral("Table ") + QString::fromStdString(t.table.name);
    case StatusRole:
      return QString::fromLatin1(tableStatusName(t.status).data());
    case BandColorRole:
      return QColor::fromRgba(getTableStatusColor(t.status));
    case IdRole:
      return QString::fromStdString(t.table.id);
    case AgeFromRole:
      // A free table, or one whose order was not found, gives an empty value.
      if (!t.orderCreatedAt) return {};
      // Milliseconds since the epoch, the unit AgeFromRole is declared with.
      return static_cast<qint64>(
          std::chrono::duration_cast<std::chrono::milliseconds>(t.orderCreatedAt->time_since_epoch()).count());
    case KotMarkerRole:
      return t.kotSent;
    default:
      return {};
  }
}

void TableTilesModel::setTiles(std::vector<TableTile> tiles) {
  // Rows count as the same only when both lists hold the same table ids in the same order. For
  // example, old [A,B] and new [A,B] update row by row, while [B,A] or [A,B,C] resets the whole
  // model.
  const bool sameRows = tiles.size() == tiles_.size() &&
                        std::equal(tiles.begin(), tiles.end(), tiles_.begin(),
                                   [](const TableTile& a, const TableTile& b) { return a.table.id == b.table.id; });
  if (!sameRows) {
    beginResetModel();
    tiles_ = std::move(tiles);
    endResetModel();
    return;
  }
  // Each row goes through setTile, which signals only rows whose tile differs, so unchanged tiles
  // are not repainted.
  for (std::size_t i = 0; i < tiles.size(); ++i) setTile(static_cast<int>(i), std::move(tiles[i]));
}

void TableTilesModel::setTile(int row, TableTile tile) {
  auto& current = tiles_.at(static_cast<std::size_t>(row));
  // Whole tiles are compared (table, status, age, KOT flag), so no signal goes out when nothing
  // shown would change.
  if (current == tile) return;
  current = std::move(tile);
  const QModelIndex i = index(row);
  Q_EMIT dataChanged(i, i);
}

FloorModel::FloorModel(TableService& tables, OrderService& orders, QObject* parent)
    : QObject(parent), tables_(tables), orders_(orders) {
  // The index must exist before the first tiles are built, because tileFor looks orders up through
  // it.
  rebuildOrderIndex();
  for (const auto& g : tables_.tableGroups) {
    auto model = std::make_unique<TableTilesModel>();
    model->setTiles(tilesOfGroup(g));
    models_.push_back(std::move(model));
  }
  subscriptions_.push_back(tables_.tableGroups.subscribe([this](const ListChange& c) { onGroupsChanged(c); }));
  // This runs before a removal, while the removed orders are still in the list. Their ids are
  // saved in leaving_ so onOrdersChanged can refresh their tables once they are gone.
  subscriptions_.push_back(orders_.orderList.subscribeAboutToChange([this](const ListChange& c) {
    if (c.kind != ListChange::Kind::Removed) return;
    for (std::size_t i = c.index; i < c.index + c.count && i < orders_.orderList.size(); ++i) {
      leaving_.push_back(orders_.orderList[i].localId);
    }
  }));
  subscriptions_.push_back(orders_.orderList.subscribe([this](const ListChange& c) { onOrdersChanged(c); }));
  // A finished order changes (or goes) without the open list noticing: its table is read again.
  subscriptions_.push_back(orders_.storedOrdersRevision.subscribe([this](const auto&) {
    // The set is copied first, because refreshTableOf calls tileFor, which inserts into or erases
    // from finishedSeated_ while it would be walked.
    const std::vector<std::string> seated(finishedSeated_.begin(), finishedSeated_.end());
    for (const auto& id : seated) refreshTableOf(id);
  }));
}

const TableGroupModel& FloorModel::group(int group) const {
  return tables_.tableGroups.at(static_cast<std::size_t>(group));
}

bool FloorModel::floorPlanRead() const {
  return tables_.loaded();
}

// Maps each open order's local id to its position. try_emplace keeps the first position when an id
// appears twice.
void FloorModel::rebuildOrderIndex() {
  orderIndex_.clear();
  orderIndex_.reserve(orders_.orderList.size());
  for (std::size_t i = 0; i < orders_.orderList.size(); ++i) orderIndex_.try_emplace(orders_.orderList[i].localId, i);
}

const PosOrderModel* FloorModel::findOrder(const std::string& localId) const {
  auto it = orderIndex_.find(localId);
  // The stored position is checked against the list's current size and id, so a stale entry yields
  // nullptr instead of another order.
  if (it != orderIndex_.end() && it->second < orders_.orderList.size() &&
      orders_.orderList[it->second].localId == localId) {
    return &orders_.orderList[it->second];
  }
  return nullptr;
}

TableTile FloorModel::tileFor(const TableModel& table) const {
  TableTile tile;
  tile.table = table;
  // An unlinked table keeps the BLANK status, with no age and no KOT mark.
  if (!table.isLinked()) return tile;
  const PosOrderModel* order = findOrder(*table.orderId);
  // fetched owns the store's copy, so order can point at it until the function returns.
  std::optional<PosOrderModel> fetched;
  if (order == nullptr) {
    // Not in the open list: the store may still hold it (a finished order read on demand).
    fetched = orders_.populate(*table.orderId);
    // finishedSeated_ marks linked orders that came from the store, so a change in stored orders
    // reads their tables again. An order found in neither place, or back in the open list, leaves
    // the set.
    if (fetched) {
      order = &*fetched;
      finishedSeated_.insert(*table.orderId);
    } else {
      finishedSeated_.erase(*table.orderId);
    }
  } else {
    finishedSeated_.erase(*table.orderId);
  }
  if (order == nullptr) return tile;
  tile.status = orderStatus(order);
  tile.orderCreatedAt = order->createdAt;
  tile.kotSent = order->kotTime.has_value();
  return tile;
}

std::vector<TableTile> FloorModel::tilesOfGroup(const TableGroupModel& group) const {
  std::vector<TableTile> tiles;
  tiles.reserve(group.tables.size());
  for (const auto& t : group.tables) tiles.push_back(tileFor(t));
  return tiles;
}

void FloorModel::onGroupsChanged(const ListChange& change) {
  const auto& groups = tables_.tableGroups;
  switch (change.kind) {
    case ListChange::Kind::Inserted: {
      // Models are inserted at the same positions as the new groups, one by one in increasing
      // order, so models_[i] stays matched with tableGroups[i].
      for (std::size_t i = change.index; i < change.index + change.count; ++i) {
        auto model = std::make_unique<TableTilesModel>();
        model->setTiles(tilesOfGroup(groups[i]));
        models_.insert(models_.begin() + static_cast<std::ptrdiff_t>(i), std::move(model));
      }
      Q_EMIT groupsInserted(static_cast<int>(change.index), static_cast<int>(change.count));
      break;
    }
    case ListChange::Kind::Removed:
      // The signal goes out only after models_ matches the group list, so receivers calling
      // groupCount or tilesOf see the new state.
      models_.erase(models_.begin() + static_cast<std::ptrdiff_t>(change.index),
                    models_.begin() + static_cast<std::ptrdiff_t>(change.index + change.count));
      Q_EMIT groupsRemoved(static_cast<int>(change.index), static_cast<int>(change.count));
      break;
    case ListChange::Kind::Replaced:
      // The existing model is refilled, so rows update in place when the table ids are unchanged;
      // otherwise the model resets.
      for (std::size_t i = change.index; i < change.index + change.count && i < models_.size(); ++i) {
        models_[i]->setTiles(tilesOfGroup(groups[i]));
        Q_EMIT groupChanged(static_cast<int>(i));
      }
      break;
    case ListChange::Kind::Reset:
    case ListChange::Kind::Refresh:
      // Every model is destroyed and made anew, so pointers from tilesOf taken earlier must not be
      // used after groupsReset.
      models_.clear();
      for (const auto& g : groups) {
        auto model = std::make_unique<TableTilesModel>();
        model->setTiles(tilesOfGroup(g));
        models_.push_back(std::move(model));
      }
      Q_EMIT groupsReset();
      break;
  }
}

void FloorModel::refreshTableOf(const std::string& localId) {
  // If no table holds the order, or its group has no model, the id is dropped from finishedSeated_
  // so the store is not read for it again.
  const auto at = tables_.positionOfOrder(localId);
  if (!at || at->group >= models_.size()) {
    finishedSeated_.erase(localId);
    return;
  }
  const auto& table = tables_.tableGroups[at->group].tables[at->table];
  models_[at->group]->setTile(static_cast<int>(at->table), tileFor(table));
}

void FloorModel::refreshAll() {
  // Bounded by both sizes, so a group list that differs from models_ is never indexed past its
  // end.
  for (std::size_t g = 0; g < models_.size() && g < tables_.tableGroups.size(); ++g) {
    models_[g]->setTiles(tilesOfGroup(tables_.tableGroups[g]));
  }
}

void FloorModel::onOrdersChanged(const ListChange& change) {
  const auto& orders = orders_.orderList;
  switch (change.kind) {
    case ListChange::Kind::Replaced:
      for (std::size_t i = change.index; i < change.index + change.count && i < orders.size(); ++i) {
        // A replacement keeps positions, so the index is patched in place instead of rebuilt.
        orderIndex_[orders[i].localId] = i;
        refreshTableOf(orders[i].localId);
      }
      break;
    case ListChange::Kind::Inserted:
      // Insertions shift the positions of later orders, so the whole index is rebuilt before any
      // table is refreshed.
      rebuildOrderIndex();
      for (std::size_t i = change.index; i < change.index + change.count && i < orders.size(); ++i) {
        refreshTableOf(orders[i].localId);
      }
      break;
    case ListChange::Kind::Removed: {
      rebuildOrderIndex();
      // Moving leaves leaving_ in an unspecified state, so it is cleared for the next removal.
      const auto gone = std::move(leaving_);
      leaving_.clear();
      // The removed orders are no longer indexed, so tileFor tries the store. A stored order keeps
      // its table's tile; one gone from the store leaves it BLANK.
      for (const auto& id : gone) refreshTableOf(id);
      break;
    }
    case ListChange::Kind::Reset:
    case ListChange::Kind::Refresh:
      // Any position may have moved, so the index and all tiles are rebuilt.
      rebuildOrderIndex();
      refreshAll();
      break;
  }
}

}  // namespace kelvora
