#pragma once

#include <ostream>
#include <string>

#include "core/json.h"

namespace kelvora::test {

// A small record with the usual fromMap/toMap contract.
struct NamedRecord {
  std::string id;
  std::string name;

  static ReadResult<NamedRecord> fromMap(const json::object& map) {
    KELVORA_TRY(id, readText(map, "id"));
    KELVORA_TRY(name, readText(map, "name"));
    return NamedRecord{id, name};
  }
  json::object toMap() const { return {{"id", id}, {"name", name}}; }
  bool operator==(const NamedRecord&) const = default;
  friend void PrintTo(const NamedRecord& r, std::ostream* os) { *os << r.id << ":" << r.name.substr(0, 40); }
};

inline NamedRecord rec(std::string id) {
  return {id, "name " + id};
}

}  // namespace kelvora::test
