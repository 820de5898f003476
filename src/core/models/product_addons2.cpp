#include "core/models/product_addons2.h"

#include "core/models/model_reading.h"
#include "core/models/product_model.h"

namespace kelvora {

ReadResult<ProductAddons2> ProductAddons2::fromMap(const json::object& map) {
  KELVORA_CHECK(readText(map, "_id"));
  KELVORA_CHECK(readText(map, "item_group_name"));
  KELVORA_TRY(item, readOptObject(map, "item_id"));
  if (item != nullptr) {
    auto product = ProductModel::fromMapWithoutSource(*item);
    if (!product) return std::unexpected(product.error().within("item_id"));
  }
  return ProductAddons2{};
}

}  // namespace kelvora
