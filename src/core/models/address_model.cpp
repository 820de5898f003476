/*
 * Reads a delivery address map. It checks the id, coordinates, name, phone, details and optional
 * email by type, and keeps only the GPS text, which it returns as the whole model.
 */
#include "core/models/address_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

ReadResult<AddressModel> AddressModel::fromMap(const json::object& map) {
  KELVORA_CHECK(readText(map, "_id"));
  KELVORA_CHECK(readNumber(map, "address_lat"));
  KELVORA_CHECK(readNumber(map, "address_lng"));
  KELVORA_CHECK(readText(map, "full_name"));
  KELVORA_CHECK(readText(map, "phone_number"));
  KELVORA_CHECK(readText(map, "address_details"));
  KELVORA_TRY(gps, readText(map, "address_gps"));
  KELVORA_CHECK(readOptText(map, "email"));
  return AddressModel{std::move(gps)};
}

}  // namespace kelvora
