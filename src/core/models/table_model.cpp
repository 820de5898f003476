/*
 * Creates floor tables and table groups and converts them to and from JSON objects. Each fromMap
 * reads its fields in a fixed order through KELVORA_TRY and returns the first read failure. A
 * group's "tables" array is read entry by entry through TableModel::fromMap via readRecordList.
 * toMap writes the same keys back, with an absent optional written through optTextValue. copyWith
 * and withTables return altered copies that keep the id.
 */
#include "core/models/table_model.h"

#include "core/models/model_reading.h"
#include "core/uuid.h"

namespace kelvora {

TableModel TableModel::create(std::string name) {
  // A new table starts free, with no order linked, and gets a fresh UUID.
  return TableModel{newUuidV1(), std::move(name), std::nullopt};
}

ReadResult<TableModel> TableModel::fromMap(const json::object& map) {
  TableModel t;
  KELVORA_TRY(id, readIdOrNew(map, "id"));
  t.id = std::move(id);
  KELVORA_TRY(name, readText(map, "name"));
  t.name = std::move(name);
  KELVORA_TRY(orderId, readOptText(map, "orderId"));
  t.orderId = std::move(orderId);
  return t;
}

json::object TableModel::toMap() const {
  json::object o;
  o["id"] = id;
  o["name"] = name;
  o["orderId"] = optTextValue(orderId);
  return o;
}

TableModel TableModel::copyWith(std::optional<std::string> newOrderId) const {
  // Only the order link changes; id and name are kept, so the copy still identifies the same
  // table. Passing nullopt frees it.
  return TableModel{id, name, std::move(newOrderId)};
}

TableGroupModel TableGroupModel::create(std::string name, std::vector<TableModel> tables) {
  // dbId starts empty; only fromMap ever fills it.
  return TableGroupModel{std::nullopt, newUuidV1(), std::move(name), std::move(tables)};
}

ReadResult<TableGroupModel> TableGroupModel::fromMap(const json::object& map) {
  TableGroupModel g;
  KELVORA_TRY(dbId, readOptText(map, "dbId"));
  g.dbId = std::move(dbId);
  KELVORA_TRY(id, readIdOrNew(map, "id"));
  g.id = std::move(id);
  KELVORA_TRY(name, readText(map, "name"));
  g.name = std::move(name);
  KELVORA_TRY(tables, readRecordList<TableModel>(map, "tables"));
  g.tables = std::move(tables);
  return g;
}

json::object TableGroupModel::toMap() const {
  json::object o;
  o["dbId"] = optTextValue(dbId);
  o["id"] = id;
  o["name"] = name;
  o["tables"] = recordListValue(tables);
  return o;
}

TableGroupModel TableGroupModel::withTables(std::vector<TableModel> newTables) const {
  // dbId, id and name are kept; only the tables are swapped.
  return TableGroupModel{dbId, id, name, std::move(newTables)};
}

}  // namespace kelvora
