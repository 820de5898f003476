#pragma once

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/models/source_map.h"
#include "core/read_error.h"

namespace kelvora {

// One catalogue category; keeps the back office's map so that unread keys survive every store.
struct CategoryModel {
  std::string id;
  std::string name;
  SourceMap source;

  static ReadResult<CategoryModel> fromMap(const json::object& map);
  // The same, with the map's JSON text at hand to keep as the source.
  static ReadResult<CategoryModel> fromMapText(const json::object& map, std::string_view text);
  json::object toMap() const { return source.toMap(); }

  bool operator==(const CategoryModel&) const = default;
};

}  // namespace kelvora
