#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// An extra amount added to a bill (also the charges the terminal offers).
struct OtherChargeModel {
  std::string id;
  std::string name;
  double value = 0;

  static OtherChargeModel create(std::string name, double value);
  static ReadResult<OtherChargeModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const OtherChargeModel&) const = default;
};

}  // namespace kelvora
