/*
 * Reads a product variant through the shared JsonMap reader. fromMap wraps a Boost.JSON object so
 * that tree reads and stored-text reads both run the one readMapOf below.
 */
#include "core/models/product_variant.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

ReadResult<ProductVariant> ProductVariant::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<ProductVariant>{});
}

ReadResult<ProductVariant> readMapOf(const JsonMap& map, RecordTag<ProductVariant>) {
  KELVORA_TRY(id, readText(map, "_id"));
  // Status, discount, MRP and stock must each read as their kind or the variant fails. Their
  // values are then dropped, so only id, name and price are kept.
  KELVORA_CHECK(readBool(map, "status"));
  KELVORA_TRY(name, readText(map, "item_varient_name"));
  KELVORA_TRY(price, readNumber(map, "item_varient_price"));
  KELVORA_CHECK(readNumber(map, "item_varient_discount"));
  KELVORA_CHECK(readNumber(map, "item_varient_mrp"));
  KELVORA_CHECK(readOptInt(map, "item_varient_in_stock"));
  return ProductVariant{std::move(id), std::move(name), price};
}

}  // namespace kelvora
