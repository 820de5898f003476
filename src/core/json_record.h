#pragma once

#include "core/json.h"

namespace kelvora {

// A record held exactly as it was read: its map goes back out unchanged. Services keep their
// records in this form until their typed record is built.
struct JsonRecord {
  json::object map;

  static ReadResult<JsonRecord> fromMap(const json::object& source) { return JsonRecord{source}; }
  json::object toMap() const { return map; }
  bool operator==(const JsonRecord&) const = default;
};

}  // namespace kelvora
