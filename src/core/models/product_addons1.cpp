/*
 * Reads one product add-on entry from its map. The group name and selection limit are kept, _id
 * only has to be text, and a nested add-on object is read when one is present.
 */
#include "core/models/product_addons1.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

ReadResult<ProductAddons1> ProductAddons1::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<ProductAddons1>{});
}

ReadResult<ProductAddons1> readMapOf(const JsonMap& map, RecordTag<ProductAddons1>) {
  ProductAddons1 entry;
  KELVORA_CHECK(readTextView(map, "_id"));
  KELVORA_TRY(group, readText(map, "item_addons_group_name"));
  entry.groupName = std::move(group);
  KELVORA_TRY(maximum, readInt(map, "item_addon_maximum_select"));
  entry.maximumSelect = maximum;
  KELVORA_TRY(addonMap, readOptObject(map, "item_addons_id"));
  if (addonMap) {
    auto addon = readMapOf(*addonMap, RecordTag<AddonsModel>{});
    // A failure inside the nested add-on is reported under item_addons_id.
    if (!addon) return std::unexpected(addon.error().within("item_addons_id"));
    entry.addon.emplace(std::move(*addon));
  }
  return entry;
}

}  // namespace kelvora
