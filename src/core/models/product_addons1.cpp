#include "core/models/product_addons1.h"

#include "core/models/model_reading.h"

namespace kelvora {

ReadResult<ProductAddons1> ProductAddons1::fromMap(const json::object& map) {
  KELVORA_CHECK(readText(map, "_id"));
  KELVORA_TRY(group, readText(map, "item_addons_group_name"));
  KELVORA_TRY(maximum, readInt(map, "item_addon_maximum_select"));
  KELVORA_TRY(addon, readOptRecord<AddonsModel>(map, "item_addons_id"));
  return ProductAddons1{std::move(group), maximum, 0, std::move(addon)};
}

}  // namespace kelvora
