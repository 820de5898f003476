/*
 * Per-unit item tax: zero without the divided flag, otherwise the chosen percent of the variant
 * price (5% of 200 is 10).
 */
#include "core/order/item_tax.h"

namespace kelvora {

double taxByItem(const ProductModel& product, const ProductVariant& variant) {
  if (!product.taxIsDivided) return 0;
  const double rate = *product.taxIsDivided ? product.taxCgst + product.taxSgst : product.taxTotalPercentage;
  return rate * variant.price / 100;
}

}  // namespace kelvora
