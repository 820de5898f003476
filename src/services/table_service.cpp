/*
 * Holds the floor plan as an observable list of groups bound to the stored "TABLE_GROUP_LIST"
 * record. Every edit copies a group's tables, changes the copy and replaces the group at its
 * index; each such change makes the subscription made in the constructor rebuild byOrder_, the map
 * from an order's id to the first table linked to it. Lookups by order then read that map instead
 * of scanning the groups.
 */
#include "services/table_service.h"

#include <algorithm>

#include "core/table/table_text.h"

namespace kelvora {

TableService::TableService(ServiceEnv env) : tableGroupsStorage_(env.store, "TABLE_GROUP_LIST", tableGroups) {
  // Subscribed before any view, so that views notified of a change find the index already current.
  indexing_ = tableGroups.subscribe([this](const ListChange&) { rebuildIndex(); });
}

void TableService::onReady() {
  _handleStorage();
}

// Loads the stored floor plan and writes it back on every change from then on.
void TableService::_handleStorage() {
  // The load's result is kept so loaded() can report a floor plan that could not be read.
  loaded_ = tableGroupsStorage_.load();
}

// A full rebuild on each change; try_emplace keeps the first position in group-then-table order,
// so an order linked at group 0 table 2 and at group 1 table 0 maps to {0, 2}.
void TableService::rebuildIndex() {
  byOrder_.clear();
  for (std::size_t g = 0; g < tableGroups.size(); ++g) {
    const auto& tables = tableGroups[g].tables;
    for (std::size_t t = 0; t < tables.size(); ++t) {
      if (tables[t].isLinked()) byOrder_.try_emplace(*tables[t].orderId, Position{g, t});
    }
  }
}

TableGroupModel TableService::addTableGroup(std::string name, std::vector<TableModel> tables) {
  TableGroupModel group = TableGroupModel::create(std::move(name), std::move(tables));
  tableGroups.add(group);
  return group;
}

TableModel TableService::addTable(TableModel table, std::string_view groupId) {
  for (std::size_t g = 0; g < tableGroups.size(); ++g) {
    // Every group with this id gets the table; the table is returned whether or not one matched.
    if (tableGroups[g].id != groupId) continue;
    auto tables = tableGroups[g].tables;
    tables.push_back(table);
    tableGroups.replaceAt(g, tableGroups[g].withTables(std::move(tables)));
  }
  return table;
}

TableModel TableService::updateTable(TableModel table) {
  for (std::size_t g = 0; g < tableGroups.size(); ++g) {
    const auto& current = tableGroups[g].tables;
    // Groups without the id are skipped, so only groups holding it are replaced and notify.
    if (std::ranges::none_of(current, [&](const TableModel& t) { return t.id == table.id; })) continue;
    auto tables = current;
    for (auto& t : tables) {
      if (t.id == table.id) t = table;
    }
    tableGroups.replaceAt(g, tableGroups[g].withTables(std::move(tables)));
  }
  return table;
}

void TableService::removeTable(std::string_view tableId) {
  for (std::size_t g = 0; g < tableGroups.size(); ++g) {
    const auto& current = tableGroups[g].tables;
    if (std::ranges::none_of(current, [&](const TableModel& t) { return t.id == tableId; })) continue;
    auto tables = current;
    // Removes every table with the id within this group.
    std::erase_if(tables, [&](const TableModel& t) { return t.id == tableId; });
    tableGroups.replaceAt(g, tableGroups[g].withTables(std::move(tables)));
  }
}

std::optional<TableService::Position> TableService::positionOfOrder(std::string_view orderId) const {
  // An empty id never reaches the map.
  if (orderId.empty()) return std::nullopt;
  // A std::string is built because the map's key type is std::string.
  auto it = byOrder_.find(std::string(orderId));
  if (it == byOrder_.end()) return std::nullopt;
  return it->second;
}

std::optional<TableAndGroupModel> TableService::tableByOrderId(std::string_view orderId) const {
  const auto at = positionOfOrder(orderId);
  if (!at) return std::nullopt;
  // The indices are current because the map is rebuilt on every change of the list.
  const auto& group = tableGroups[at->group];
  return TableAndGroupModel{group, group.tables[at->table]};
}

// Linear scan; the first group with the id wins.
std::optional<std::size_t> TableService::groupIndex(std::string_view groupId) const {
  for (std::size_t g = 0; g < tableGroups.size(); ++g) {
    if (tableGroups[g].id == groupId) return g;
  }
  return std::nullopt;
}

// Resolves the order's table by its localId and hands it, or none, to the core naming helper.
std::string tableNameByOrder(const PosOrderModel& order, const TableService& tables) {
  return tableNameByOrder(order, tables.tableByOrderId(order.localId));
}

}  // namespace kelvora
