#include "core/models/addons_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

ReadResult<AddonsModel> AddonsModel::fromMap(const json::object& map) {
  KELVORA_TRY(id, readText(map, "_id"));
  KELVORA_TRY(name, readText(map, "item_addon_name"));
  KELVORA_CHECK(readText(map, "item_addon_type"));
  KELVORA_TRY(price, readNumber(map, "item_addon_price"));
  KELVORA_CHECK(readNumber(map, "item_addon_discount"));
  KELVORA_CHECK(readNumber(map, "item_addon_mrp"));
  KELVORA_CHECK(readOptInt(map, "item_addon_qty_in_stock"));
  KELVORA_CHECK(readOptText(map, "tax_id"));
  KELVORA_CHECK(readOptNumber(map, "tax_total_percentage"));
  KELVORA_CHECK(readOptBool(map, "tax_is_divided"));
  KELVORA_CHECK(readOptNumber(map, "tax_cgst"));
  KELVORA_CHECK(readOptNumber(map, "tax_sgst"));
  KELVORA_CHECK(readOptText(map, "tax_name"));
  return AddonsModel{std::move(id), std::move(name), price, sharedSourceMap(map)};
}

}  // namespace kelvora
