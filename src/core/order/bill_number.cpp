/*
 * Issues, formats and parses bill numbers of the form S12,345, and rebuilds the serial counters
 * from stored orders. generateBillNo raises orderCountId by one and formats the result.
 * parseBillNo reverses formatBillNo for non-negative numbers. The counter-rebuilding functions use
 * it, together with the digits after "KOT " in KOT names, to lift the counters to the highest
 * numbers found.
 */
#include "core/order/bill_number.h"

#include <algorithm>
#include <charconv>

#include "core/json_map.h"

namespace kelvora {

std::string formatBillNo(int64_t number) {
  // The magnitude is taken in unsigned arithmetic so that the most negative int64_t does not
  // overflow; -1234 gives "S-1,234".
  const uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  const std::string digits = std::to_string(magnitude);
  std::string out = number < 0 ? "S-" : "S";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit, other than the first, whose count of digits from itself to
    // the end is a multiple of three. For "12345" that is index 2, giving 12,345.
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
  // from_chars accepts a leading minus, so negative values are rejected here, as are trailing
  // characters and values out of range.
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

namespace {

// Raises `counters` above the numbers of one order map, reading only the bill number and the KOT names.
void raiseAbove(SerialNumberModel& counters, const JsonMap& order) {
  if (auto countId = order.find("count_id")) {
    if (auto text = asTextView(*countId, "count_id")) {
      if (auto n = parseBillNo(*text)) counters.orderCountId = std::max(counters.orderCountId, *n);
    }
  }
  auto kots = order.find("kot_list");
  if (!kots) return;
  auto list = asArray(*kots, "kot_list");
  if (!list) return;
  list->forEach([&](const JsonValue& kot, std::size_t) {
    auto map = asObject(kot, "");
    if (!map) return true;
    auto name = map->find("name");
    // A KOT without a name reads as an empty name and raises nothing.
    auto text = name ? asTextView(*name, "name") : ReadResult<std::string_view>(std::string_view());
    if (text && text->starts_with("KOT ")) {
      if (auto n = parseCount(text->substr(4))) counters.kotCountId = std::max(counters.kotCountId, *n);
    }
    return true;
  });
}

}  // namespace

SerialNumberModel countersAboveOrders(std::span<const json::value> orders, SerialNumberModel counters) {
  for (const json::value& v : orders) {
    if (const json::object* order = v.if_object()) raiseAbove(counters, JsonMap(*order));
  }
  return counters;
}

void raiseCountersAboveOrderText(SerialNumberModel& counters, std::string_view orderText) {
  SerialNumberModel raised;
  // A text that repeats a key is read a second time, as a tree reads it; only that reading counts.
  auto read = [&](const JsonMap& order) {
    // Each reading starts again from the caller's counters, so a repeated key's earlier reading is
    // discarded.
    raised = counters;
    raiseAbove(raised, order);
  };
  const auto failed = readMapText(orderText, "", &read, [](void* self, const JsonMap& order, std::string_view) {
    (*static_cast<decltype(read)*>(self))(order);
    return std::optional<ReadError>();
  });
  // When the text does not read as a map, the counters stay as they were.
  if (!failed) counters = raised;
}

}  // namespace kelvora
