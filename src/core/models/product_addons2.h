#pragma once

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// An element of a product's "items" list. The terminal uses nothing of it, but a malformed one
// (including its nested product) makes the product unreadable, so it is checked on reading.
struct ProductAddons2 {
  static ReadResult<ProductAddons2> fromMap(const json::object& map);
};

}  // namespace kelvora
