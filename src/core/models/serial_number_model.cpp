/*
 * Holds two counters and copies them with optional overrides. It reads and writes them under the
 * keys orderCountId and kotCountId, and both must be present on read.
 */
#include "core/models/serial_number_model.h"

namespace kelvora {

// Unset changes keep the current value: copyWith({.kotCountId = 7}) on {12, 5} gives {12, 7}.
SerialNumberModel SerialNumberModel::copyWith(const Changes& c) const {
  return SerialNumberModel{c.orderCountId.value_or(orderCountId), c.kotCountId.value_or(kotCountId)};
}

ReadResult<SerialNumberModel> SerialNumberModel::fromMap(const json::object& map) {
  KELVORA_TRY(orderCount, readInt(map, "orderCountId"));
  KELVORA_TRY(kotCount, readInt(map, "kotCountId"));
  return SerialNumberModel{orderCount, kotCount};
}

json::object SerialNumberModel::toMap() const {
  json::object m;
  m.reserve(2);
  m.emplace("orderCountId", orderCountId);
  m.emplace("kotCountId", kotCountId);
  return m;
}

}  // namespace kelvora
