/*
 * Creates, reads and writes the order's discount. create takes a fresh id from newUuidV1. The
 * reader takes the id through readIdOrNew and requires name, is_flat and value, and toMap writes
 * those four keys back.
 */
#include "core/models/discount_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"
#include "core/uuid.h"

namespace kelvora {

DiscountModel DiscountModel::create(std::string name, bool isFlat, double value) {
  return DiscountModel{newUuidV1(), std::move(name), isFlat, value};
}

ReadResult<DiscountModel> DiscountModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<DiscountModel>{});
}

ReadResult<DiscountModel> readMapOf(const JsonMap& map, RecordTag<DiscountModel>) {
  KELVORA_TRY(id, readIdOrNew(map, "id"));
  KELVORA_TRY(name, readText(map, "name"));
  // Must be a boolean; it decides whether value is an amount or a percentage.
  KELVORA_TRY(isFlat, readBool(map, "is_flat"));
  KELVORA_TRY(value, readNumber(map, "value"));
  return DiscountModel{std::move(id), std::move(name), isFlat, value};
}

json::object DiscountModel::toMap() const {
  json::object m;
  m.reserve(4);
  m.emplace("id", id);
  m.emplace("name", name);
  m.emplace("is_flat", isFlat);
  m.emplace("value", value);
  return m;
}

}  // namespace kelvora
