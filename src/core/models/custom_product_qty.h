#pragma once

#include <cstdint>
#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// A free-text order line; carried as stored.
struct CustomProductQty {
  std::string id;
  std::string name;
  int64_t qty = 0;
  double price = 0;
  double tax = 0;

  static ReadResult<CustomProductQty> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const CustomProductQty&) const = default;
};

}  // namespace kelvora
