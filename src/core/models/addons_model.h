#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// One add-on of the catalogue. Order lines store its source map, so it is written back unchanged.
struct AddonsModel {
  std::string id;
  std::string name;
  double itemAddonPrice = 0;  // per unit of the line it is added to; carries no tax of its own
  json::object source;

  static ReadResult<AddonsModel> fromMap(const json::object& map);
  json::object toMap() const { return source; }

  bool operator==(const AddonsModel&) const = default;
};

}  // namespace kelvora
