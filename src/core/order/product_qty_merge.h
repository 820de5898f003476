#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/models/product_qty.h"

namespace kelvora {

// Two lines are the same line for merging when they have the same product, the same variant and the
// same add-ons counted with repetition, in any order. Quantity, prices, course, notes and kitchen
// state are not compared.
bool isSamePQ(const ProductQty& a, const ProductQty& b);
// The same line at the same prices (price, tax and each add-on's price): how fired lines join, so that each
// round of a line whose catalogue price changed is billed at its own price.
bool isSameFiredLine(const ProductQty& a, const ProductQty& b);

// Units of each product variant at each price: what two lists of lines must share to bill the same.
using LineUnits = std::map<std::string, int64_t>;
std::string lineUnitKey(const ProductQty& line);
void addLineUnits(LineUnits& units, const std::vector<ProductQty>& lines);

// a + b, held at the largest quantity instead of overflowing (the quantity pad accepts any digits).
int64_t addQuantities(int64_t a, int64_t b);

// `into` with the lines of `from` merged in: each line of `into` absorbs the quantity of the first
// remaining same line of `from` (keeping its own id, notes, course, state, prices and add-ons); the
// lines of `from` left over are appended in their order.
std::vector<ProductQty> joinProductQtyList(const std::vector<ProductQty>& into, const std::vector<ProductQty>& from);

}  // namespace kelvora
