#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/models/addons_model.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_model.h"
#include "core/models/product_qty.h"
#include "core/models/product_variant.h"

namespace kelvora {

// Why an item was not added. Some refusals are silent (no message).
enum class AddItemRefusal { kOrderLocked, kBillPaid, kNoQuantity, kAddonsDismissed, kNoGuestSelected };

// The toast text of a refusal; empty for the silent ones.
std::string_view addItemRefusalMessage(AddItemRefusal refusal);

// The checks made before anything is asked: the order is unlocked, no guest is paid, quantity > 0.
std::optional<AddItemRefusal> checkAddItem(const PosOrderModel& order, int64_t quantity);

// Whether adding the product asks the add-on dialog first (it offers add-on entries).
bool needsAddonChoice(const ProductModel& product);

// The new line for `quantity` units of `variant` of `product` with the chosen add-ons.
ProductQty buildBillingLine(const ProductModel& product, const ProductVariant& variant, int64_t quantity,
                            std::vector<AddonsModel> addons);

// Puts a new line into unfired lines: the first same line (isSamePQ) is replaced, at its place, by
// the new line carrying both quantities; otherwise the line is appended.
std::vector<ProductQty> mergeNewLine(std::vector<ProductQty> pds, ProductQty line);

// Adds the line to the selected guest's unfired lines, once the add-ons are known (an empty list
// means none). Repeats the checks of checkAddItem, since the order may have changed while the
// add-on dialog was open. Returns the new order for OrderService.updateOrder.
std::expected<PosOrderModel, AddItemRefusal> addLineToSelectedGuest(const PosOrderModel& order,
                                                                    const ProductModel& product, int64_t quantity,
                                                                    const ProductVariant& variant,
                                                                    std::vector<AddonsModel> addons);

// The add-on dialog: the chosen add-ons, or none when it closed without a list.
using AddonChooser = std::function<std::optional<std::vector<AddonsModel>>(const ProductModel& product)>;

// The whole operation with the dialog as a callback, for callers that can wait for it in place.
std::expected<PosOrderModel, AddItemRefusal> addItemToBilling(const PosOrderModel& order, const ProductModel& product,
                                                              int64_t quantity, const ProductVariant& variant,
                                                              const AddonChooser& chooseAddons);

}  // namespace kelvora
