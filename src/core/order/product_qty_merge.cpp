/*
 * Decides when two order lines count as one line and merges lists of lines. isSamePQ compares
 * product, variant and the add-on ids as a multiset. isSameFiredLine also compares the prices, and
 * joinProductQtyList uses it to fold one list into another with saturating quantity sums.
 * lineUnitKey and addLineUnits total quantities by product, variant and price, with add-ons left
 * out.
 */
#include "core/order/product_qty_merge.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora {

namespace {

std::vector<std::string_view> sortedAddonIds(const ProductQty& line) {
  std::vector<std::string_view> ids;
  ids.reserve(line.addons.size());
  for (const AddonsModel& addon : line.addons) ids.emplace_back(addon.id());
  // Sorting lets add-ons in a different order compare equal while repeats still count: [x, y, x]
  // matches [x, x, y] but not [x, y, y].
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<std::pair<std::string_view, double>> sortedAddonPrices(const ProductQty& line) {
  std::vector<std::pair<std::string_view, double>> prices;
  prices.reserve(line.addons.size());
  for (const AddonsModel& addon : line.addons) prices.emplace_back(addon.id(), addon.itemAddonPrice());
  // Pairs sort by id, then price, so each add-on's price is compared against the same id on the
  // other line.
  std::sort(prices.begin(), prices.end());
  return prices;
}

}  // namespace

int64_t addQuantities(int64_t a, int64_t b) {
  int64_t sum = 0;
  // Overflow with b above 0 can only go upward, so the sum stays at INT64_MAX; otherwise it stays
  // at INT64_MIN.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

bool isSamePQ(const ProductQty& a, const ProductQty& b) {
  // Product and variant are compared in their own places, so that a product id can never match a
  // variant or add-on id of the other line.
  if (a.productId != b.productId || a.variantId != b.variantId || a.addons.size() != b.addons.size()) return false;
  if (a.addons.empty()) return true;
  return sortedAddonIds(a) == sortedAddonIds(b);
}

bool isSameFiredLine(const ProductQty& a, const ProductQty& b) {
  if (!isSamePQ(a, b) || a.price != b.price || a.tax != b.tax) return false;
  return a.addons.empty() || sortedAddonPrices(a) == sortedAddonPrices(b);
}

std::string lineUnitKey(const ProductQty& line) {
  // The \x1f separator keeps "a"+"bc" apart from "ab"+"c". std::to_string writes six decimals, so
  // 12.5 gives "12.500000".
  return line.productId + '\x1f' + line.variantId + '\x1f' + std::to_string(line.price);
}

void addLineUnits(LineUnits& units, const std::vector<ProductQty>& lines) {
  for (const auto& l : lines) units[lineUnitKey(l)] += l.quantity;
}

std::vector<ProductQty> joinProductQtyList(const std::vector<ProductQty>& into, const std::vector<ProductQty>& from) {
  std::vector<ProductQty> result;
  result.reserve(into.size() + from.size());
  // taken lets each line of `from` join at most one line of `into`. Example: into [A×1], from
  // [A×2, A×3] gives [A×3, A×3].
  std::vector<bool> taken(from.size(), false);
  for (const ProductQty& line : into) {
    result.push_back(line);
    for (std::size_t j = 0; j < from.size(); ++j) {
      if (!taken[j] && isSameFiredLine(line, from[j])) {
        taken[j] = true;
        result.back().quantity = addQuantities(result.back().quantity, from[j].quantity);
        break;
      }
    }
  }
  for (std::size_t j = 0; j < from.size(); ++j) {
    if (!taken[j]) result.push_back(from[j]);
  }
  return result;
}

}  // namespace kelvora
