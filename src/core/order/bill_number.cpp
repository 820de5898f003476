#include "core/order/bill_number.h"

#include <algorithm>
#include <charconv>

namespace kelvora {

std::string formatBillNo(int64_t number) {
  const uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  const std::string digits = std::to_string(magnitude);
  std::string out = number < 0 ? "S-" : "S";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

IssuedBillNo generateBillNo(const SerialNumberModel& current) {
  const int64_t next = current.orderCountId + 1;
  return IssuedBillNo{current.copyWith({.orderCountId = next}), formatBillNo(next)};
}

namespace {

std::optional<int64_t> parseCount(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return std::nullopt;
  return n;
}

}  // namespace

std::optional<int64_t> parseBillNo(std::string_view billNo) {
  if (!billNo.starts_with('S')) return std::nullopt;
  billNo.remove_prefix(1);
  std::string digits;
  for (std::size_t i = 0; i < billNo.size(); ++i) {
    const char c = billNo[i];
    // Commas only between groups of three digits, as formatBillNo writes them.
    if (c == ',' && i > 0 && (billNo.size() - i - 1) % 4 == 3) continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits.push_back(c);
  }
  return parseCount(digits);
}

SerialNumberModel countersAboveOrders(std::span<const json::value> orders) {
  SerialNumberModel counters;
  for (const json::value& v : orders) {
    const json::object* order = v.if_object();
    if (order == nullptr) continue;
    if (const json::value* countId = order->if_contains("count_id"); countId != nullptr && countId->is_string()) {
      if (auto n = parseBillNo(countId->get_string())) counters.orderCountId = std::max(counters.orderCountId, *n);
    }
    const json::value* kots = order->if_contains("kot_list");
    if (kots == nullptr || !kots->is_array()) continue;
    for (const json::value& kot : kots->get_array()) {
      const json::value* name = kot.is_object() ? kot.get_object().if_contains("name") : nullptr;
      if (name == nullptr || !name->is_string()) continue;
      const std::string_view text = name->get_string();
      if (!text.starts_with("KOT ")) continue;
      if (auto n = parseCount(text.substr(4))) counters.kotCountId = std::max(counters.kotCountId, *n);
    }
  }
  return counters;
}

}  // namespace kelvora
