#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/models/pos_order_model.h"
#include "core/models/table_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// Table groups and their tables (the floor plan lives only on the terminal), stored under
// "TABLE_GROUP_LIST". A group changes by being replaced whole at its index.
class TableService final : public Service {
 public:
  explicit TableService(ServiceEnv env);
  void onReady() override;

  OwnedList<TableService, TableGroupModel> tableGroups;  // in creation order

  // Appends a new group (new id, no dbId) and returns it.
  TableGroupModel addTableGroup(std::string name, std::vector<TableModel> tables);
  // Appends the table to the group with that id; an unknown group changes nothing.
  TableModel addTable(TableModel table, std::string_view groupId);
  // Puts the table in place of every table with its id.
  TableModel updateTable(TableModel table);
  // Removes every table with that id; an unknown id changes nothing.
  void removeTable(std::string_view tableId);

  // The first table (groups, then tables, in order) linked to the order; none for an empty id.
  std::optional<TableAndGroupModel> tableByOrderId(std::string_view orderId) const;
  // Group and table index of the first table linked to the order, read from the index.
  struct Position {
    std::size_t group = 0;
    std::size_t table = 0;
  };
  std::optional<Position> positionOfOrder(std::string_view orderId) const;
  // Index of the group with that id.
  std::optional<std::size_t> groupIndex(std::string_view groupId) const;
  // False when the stored floor plan could not be read (it is kept aside; the floor is empty).
  bool loaded() const { return loaded_; }

 private:
  void _handleStorage();
  void rebuildIndex();

  StoredList<TableGroupModel> tableGroupsStorage_;
  // local_id of an order -> the first table linked to it; kept current on every change of the list.
  std::unordered_map<std::string, Position> byOrder_;
  Subscription indexing_;
  bool loaded_ = true;
};

// Where an order is, as staff read it: "Ground Floor 4", or its type ("Take Out").
std::string tableNameByOrder(const PosOrderModel& order, const TableService& tables);

}  // namespace kelvora
