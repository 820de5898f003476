#pragma once

#include <memory>
#include <string>

#include "core/json.h"
#include "core/models/model_reading.h"
#include "core/read_error.h"

namespace kelvora {

// One catalogue category; keeps the back office's map so that unread keys survive every store.
struct CategoryModel {
  std::string id;
  std::string name;
  std::shared_ptr<const json::object> source;  // immutable, so copies of the record share it

  static ReadResult<CategoryModel> fromMap(const json::object& map);
  // The same, keeping `map` itself as the source instead of a copy.
  static ReadResult<CategoryModel> fromOwnedMap(json::object&& map);
  json::object toMap() const { return source ? ownedCopy(*source) : json::object(); }

  bool operator==(const CategoryModel& other) const {
    return id == other.id && name == other.name && sameSource(source, other.source);
  }
};

}  // namespace kelvora
