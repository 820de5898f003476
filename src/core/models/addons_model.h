#pragma once

#include <memory>
#include <string>

#include "core/json.h"
#include "core/models/model_reading.h"
#include "core/read_error.h"

namespace kelvora {

// One add-on of the catalogue. Order lines store its source map, so it is written back unchanged.
// The map never changes once read, so copies of the record (one per line, per KOT copy, and equal
// add-ons read from one stored list) share it.
struct AddonsModel {
  std::string id;
  std::string name;
  double itemAddonPrice = 0;  // per unit of the line it is added to; carries no tax of its own
  std::shared_ptr<const json::object> source;

  static ReadResult<AddonsModel> fromMap(const json::object& map);
  json::object toMap() const { return source ? ownedCopy(*source) : json::object(); }

  bool operator==(const AddonsModel& other) const;
};

}  // namespace kelvora
