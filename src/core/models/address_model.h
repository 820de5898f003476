#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// The delivery address of an app order. Only the GPS address text is kept: the bill prints it as the
// customer's address; the other members are checked so that a malformed address is noticed.
struct AddressModel {
  std::string addressGps;

  static ReadResult<AddressModel> fromMap(const json::object& map);

  bool operator==(const AddressModel&) const = default;
};

}  // namespace kelvora
