/*
 * Turns the quantity field's text into a number, refusing anything except digits that fit.
 */
#include "core/order/select_qty.h"

#include <charconv>

namespace kelvora {

std::optional<int64_t> readQtyText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Too many digits give result_out_of_range, hence none.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace kelvora
