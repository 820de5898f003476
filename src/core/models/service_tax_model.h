#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// One service-tax definition of the back office; held in memory only, never stored.
struct ServiceTaxModel {
  std::string serviceTaxName;
  std::string serviceTaxType;
  double serviceTaxTotalPercentage = 0;
  bool serviceTaxIsDivided = false;
  double serviceTaxCgst = 0;
  double serviceTaxSgst = 0;
  std::string serviceTaxFor;  // lower-case order type name, e.g. "dine_in"
  bool serviceTaxTypeIsFlat = false;
  double serviceTaxTotalFlatAmount = 0;

  static ReadResult<ServiceTaxModel> fromMap(const json::object& map);

  bool operator==(const ServiceTaxModel&) const = default;
};

}  // namespace kelvora
