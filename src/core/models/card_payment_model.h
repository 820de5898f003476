#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// Card tender of a guest.
struct CardPaymentModel {
  std::string txnId;
  double amount = 0;

  static ReadResult<CardPaymentModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const CardPaymentModel&) const = default;
};

}  // namespace kelvora
