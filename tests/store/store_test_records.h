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

// A record with an amount, which arithmetic on the terminal could turn into NaN or infinity.
struct PricedRecord {
  std::string id;
  double price = 0;

  static ReadResult<PricedRecord> fromMap(const json::object& map) {
    KELVORA_TRY(id, readText(map, "id"));
    KELVORA_TRY(price, readNumber(map, "price"));
    return PricedRecord{id, price};
  }
  json::object toMap() const { return {{"id", id}, {"price", price}}; }
};

inline NamedRecord rec(std::string id) {
  return {id, "name " + id};
}

}  // namespace kelvora::test
