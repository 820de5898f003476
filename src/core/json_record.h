#pragma once

#include "core/json.h"

namespace kelvora {

// A record held exactly as it was read: its map goes back out unchanged. Services keep their
// records in this form until their typed record is built.
struct JsonRecord {
  json::object map;

  // The copy owns its memory: the source may live in a reader's scratch arena.
  static ReadResult<JsonRecord> fromMap(const json::object& source) {
    return JsonRecord{json::object(source, json::storage_ptr())};
  }
  json::object toMap() const { return map; }
  bool operator==(const JsonRecord&) const = default;
};

}  // namespace kelvora
