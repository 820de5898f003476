/*
 * Declares the online tender record, its reading from and writing to a map, and field-by-field
 * comparison.
 */
#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// Online tender of a guest.
struct PaymentOnlineModel {
  std::string provider;
  std::string txnId;
  double amount = 0;

  static ReadResult<PaymentOnlineModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const PaymentOnlineModel&) const = default;
};

}  // namespace kelvora
