#include "core/models/product_addons2.h"

#include "core/models/model_reading.h"
#include "core/models/product_model.h"

namespace kelvora {

ReadResult<ProductAddons2> ProductAddons2::fromMap(const json::object& map) {
  return fromMap(JsonMap(map));
}

ReadResult<ProductAddons2> ProductAddons2::fromMap(const JsonMap& map) {
  KELVORA_CHECK(readTextView(map, "_id"));
  KELVORA_CHECK(readTextView(map, "item_group_name"));
  KELVORA_TRY(item, readOptObject(map, "item_id"));
  if (item) {
    auto product = ProductModel::fromMapWithoutSource(*item);
    if (!product) return std::unexpected(product.error().within("item_id"));
  }
  return ProductAddons2{};
}

}  // namespace kelvora
