#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// One sellable size or form of a product; the first of a product's variants is its default.
struct ProductVariant {
  std::string id;
  std::string name;
  double price = 0;  // per unit, before item tax

  static ReadResult<ProductVariant> fromMap(const json::object& map);

  bool operator==(const ProductVariant&) const = default;
};

}  // namespace kelvora
