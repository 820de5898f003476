/*
 * Adds a product line to the selected guest's unfired lines and returns either a changed copy of
 * the order or a refusal. checkAddItem runs first. When the product has add-on entries the
 * AddonChooser is asked next. addLineToSelectedGuest then repeats the checks, finds the guest,
 * builds the line and merges it with mergeNewLine. The order passed in is never modified.
 */
#include "core/order/add_item_to_billing.h"

#include <algorithm>

#include "core/order/item_tax.h"
#include "core/order/payment_rules.h"
#include "core/order/product_qty_merge.h"

namespace kelvora {

// kNoQuantity and kAddonsDismissed fall through to the empty text, so the caller shows no toast
// for them.
std::string_view addItemRefusalMessage(AddItemRefusal refusal) {
  switch (refusal) {
    case AddItemRefusal::kOrderLocked:
      return "Please unlock modify order and try again";
    case AddItemRefusal::kBillPaid:
      return "bill already paid";
    case AddItemRefusal::kNoGuestSelected:
      return "Select Whole Table or Guest";
    case AddItemRefusal::kNoQuantity:
    case AddItemRefusal::kAddonsDismissed:
      return "";
  }
  return "";
}

// The order of the checks decides which refusal is reported: a locked order that is also paid
// gives kOrderLocked, and a paid bill with quantity 0 gives kBillPaid.
std::optional<AddItemRefusal> checkAddItem(const PosOrderModel& order, int64_t quantity) {
  if (!order.modify) return AddItemRefusal::kOrderLocked;
  if (anyGuestPaid(order)) {
    return AddItemRefusal::kBillPaid;
  }
  if (quantity <= 0) return AddItemRefusal::kNoQuantity;
  return std::nullopt;
}

bool needsAddonChoice(const ProductModel& product) {
  return !product.addons.empty();
}

ProductQty buildBillingLine(const ProductModel& product, const ProductVariant& variant, int64_t quantity,
                            std::vector<AddonsModel> addons) {
  // A product with exactly one variant gets an empty variant name. The variant price is passed
  // twice, and the tax comes from taxByItem for this product and variant.
  return ProductQty::create(product.id, variant.id, product.itemName,
                            product.variants.size() == 1 ? std::string() : variant.name, variant.price, variant.price,
                            quantity, product.isVeg, taxByItem(product, variant), product.course(), std::move(addons));
}

std::vector<ProductQty> mergeNewLine(std::vector<ProductQty> pds, ProductQty line) {
  for (ProductQty& existing : pds) {
    if (isSamePQ(existing, line)) {
      // The merged line keeps the new line's fields with the summed quantity, and it sits at the
      // old line's position: an existing 2 plus a new 3 stores 5 there. Only the first match is
      // touched.
      line.quantity = addQuantities(line.quantity, existing.quantity);
      existing = std::move(line);
      return pds;
    }
  }
  pds.push_back(std::move(line));
  return pds;
}

std::expected<PosOrderModel, AddItemRefusal> addLineToSelectedGuest(const PosOrderModel& order,
                                                                    const ProductModel& product, int64_t quantity,
                                                                    const ProductVariant& variant,
                                                                    std::vector<AddonsModel> addons) {
  if (auto refusal = checkAddItem(order, quantity)) return std::unexpected(*refusal);
  const auto index = order.guestIndex();
  if (!index) return std::unexpected(AddItemRefusal::kNoGuestSelected);
  PosOrderModel next = order;
  GuestModel& guest = next.guestList[*index];
  guest.pds = mergeNewLine(std::move(guest.pds), buildBillingLine(product, variant, quantity, std::move(addons)));
  return next;
}

std::expected<PosOrderModel, AddItemRefusal> addItemToBilling(const PosOrderModel& order, const ProductModel& product,
                                                              int64_t quantity, const ProductVariant& variant,
                                                              const AddonChooser& chooseAddons) {
  if (auto refusal = checkAddItem(order, quantity)) return std::unexpected(*refusal);
  std::vector<AddonsModel> addons;
  if (needsAddonChoice(product)) {
    // A missing chooser is treated like a dismissed dialog.
    auto chosen = chooseAddons ? chooseAddons(product) : std::nullopt;
    if (!chosen) return std::unexpected(AddItemRefusal::kAddonsDismissed);
    addons = std::move(*chosen);
  }
  return addLineToSelectedGuest(order, product, quantity, variant, std::move(addons));
}

}  // namespace kelvora
