/*
 * Declares credit tender: an id, an amount and a note, made by create, read by fromMap and written
 * by toMap under the keys id, amount and note.
 */
#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// Credit tender of a guest.
struct CreditPaymentModel {
  std::string id;
  double amount = 0;
  std::string note;

  static CreditPaymentModel create(double amount, std::string note);
  static ReadResult<CreditPaymentModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const CreditPaymentModel&) const = default;
};

}  // namespace kelvora
