#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// One table of the floor; linked to at most one open order.
struct TableModel {
  std::string id;
  std::string name;                    // in practice its number as text
  std::optional<std::string> orderId;  // local_id of the order seated here; none: free

  static TableModel create(std::string name);
  static ReadResult<TableModel> fromMap(const json::object& map);
  json::object toMap() const;
  // The same table linked to `newOrderId` (none frees it).
  TableModel copyWith(std::optional<std::string> newOrderId) const;
  bool isLinked() const { return orderId && !orderId->empty(); }
  bool operator==(const TableModel&) const = default;
};

// A room or area of the floor with its tables in display order.
struct TableGroupModel {
  std::optional<std::string> dbId;  // kept as read; never set by the terminal
  std::string id;
  std::string name;
  std::vector<TableModel> tables;

  static TableGroupModel create(std::string name, std::vector<TableModel> tables);
  static ReadResult<TableGroupModel> fromMap(const json::object& map);
  json::object toMap() const;
  TableGroupModel withTables(std::vector<TableModel> newTables) const;
  bool operator==(const TableGroupModel&) const = default;
};

// Where an order is seated: the result of a lookup by order, never stored.
struct TableAndGroupModel {
  TableGroupModel group;
  TableModel table;
};

}  // namespace kelvora
