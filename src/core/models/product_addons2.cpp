/*
 * Validates one element of a product's items list and returns an empty record. _id and
 * item_group_name must be text, and a nested item_id product must pass the full product checks,
 * with any failure reported under item_id.
 */
#include "core/models/product_addons2.h"

#include "core/models/model_reading.h"
#include "core/models/product_model.h"
#include "core/models/record_readers.h"

namespace kelvora {

ReadResult<ProductAddons2> ProductAddons2::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<ProductAddons2>{});
}

ReadResult<ProductAddons2> readMapOf(const JsonMap& map, RecordTag<ProductAddons2>) {
  KELVORA_CHECK(readTextView(map, "_id"));
  KELVORA_CHECK(readTextView(map, "item_group_name"));
  KELVORA_TRY(item, readOptObject(map, "item_id"));
  if (item) {
    auto product = readProductWithoutSource(*item);
    if (!product) return std::unexpected(product.error().within("item_id"));
  }
  return ProductAddons2{};
}

}  // namespace kelvora
