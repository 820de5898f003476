#pragma once

#include <string>

#include "core/json.h"
#include "core/models/source_map.h"
#include "core/read_error.h"

namespace kelvora {

// One add-on of the catalogue. Order lines store its source map, so it is written back unchanged.
// Copies of the record (one per line, per KOT copy, equal add-ons of one stored list) share the map.
struct AddonsModel {
  std::string id;
  std::string name;
  double itemAddonPrice = 0;  // per unit of the line it is added to; carries no tax of its own
  SourceMap source;

  static ReadResult<AddonsModel> fromMap(const json::object& map);
  json::object toMap() const { return source.toMap(); }

  bool operator==(const AddonsModel&) const = default;
};

}  // namespace kelvora
