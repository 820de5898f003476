/*
 * Builds, reads and writes an extra bill charge; fromMap hands off to the readMapOf overload
 * picked by RecordTag, and toMap writes exactly the three keys that overload reads, so a charge
 * survives a round trip.
 */
#include "core/models/other_charge_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"
#include "core/uuid.h"

namespace kelvora {

OtherChargeModel OtherChargeModel::create(std::string name, double value) {
  // Each created charge gets a fresh identifier, while a read charge takes its id through
  // readIdOrNew.
  return OtherChargeModel{newUuidV1(), std::move(name), value};
}

ReadResult<OtherChargeModel> OtherChargeModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<OtherChargeModel>{});
}

ReadResult<OtherChargeModel> readMapOf(const JsonMap& map, RecordTag<OtherChargeModel>) {
  KELVORA_TRY(id, readIdOrNew(map, "id"));
  KELVORA_TRY(name, readText(map, "name"));
  KELVORA_TRY(value, readNumber(map, "value"));
  return OtherChargeModel{std::move(id), std::move(name), value};
}

json::object OtherChargeModel::toMap() const {
  json::object m;
  m.reserve(3);
  m.emplace("id", id);
  m.emplace("name", name);
  m.emplace("value", value);
  return m;
}

}  // namespace kelvora
