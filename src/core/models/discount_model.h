#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// The order's discount: an amount when flat, else a percentage of the sub-total.
struct DiscountModel {
  std::string id;
  std::string name;
  bool isFlat = true;
  double value = 0;

  static DiscountModel create(std::string name, bool isFlat, double value);
  static ReadResult<DiscountModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const DiscountModel&) const = default;
};

}  // namespace kelvora
