/*
 * Reads and writes a free-text order line. The id goes through readIdOrNew. name, qty, price and
 * tax are required, with qty as an integer and price and tax as numbers. toMap writes the same
 * five keys back.
 */
#include "core/models/custom_product_qty.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

ReadResult<CustomProductQty> CustomProductQty::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<CustomProductQty>{});
}

ReadResult<CustomProductQty> readMapOf(const JsonMap& map, RecordTag<CustomProductQty>) {
  KELVORA_TRY(id, readIdOrNew(map, "id"));
  KELVORA_TRY(name, readText(map, "name"));
  // readInt rather than readNumber, so the quantity is read as an integer.
  KELVORA_TRY(qty, readInt(map, "qty"));
  KELVORA_TRY(price, readNumber(map, "price"));
  KELVORA_TRY(tax, readNumber(map, "tax"));
  return CustomProductQty{std::move(id), std::move(name), qty, price, tax};
}

json::object CustomProductQty::toMap() const {
  json::object m;
  m.reserve(5);
  m.emplace("id", id);
  m.emplace("name", name);
  m.emplace("qty", qty);
  m.emplace("price", price);
  m.emplace("tax", tax);
  return m;
}

}  // namespace kelvora
