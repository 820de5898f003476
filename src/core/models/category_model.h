#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// One catalogue category; keeps the back office's map so that unread keys survive every store.
struct CategoryModel {
  std::string id;
  std::string name;
  json::object source;

  static ReadResult<CategoryModel> fromMap(const json::object& map);
  // The same, keeping `map` itself as the source instead of a copy.
  static ReadResult<CategoryModel> fromOwnedMap(json::object&& map);
  json::object toMap() const { return source; }

  bool operator==(const CategoryModel&) const = default;
};

}  // namespace kelvora
