/*
 * Builds the short texts of order tiles. One is an order's relative age. The other is its place:
 * the group and table names, or else its order type with spaces, trimmed and capitalised word by
 * word.
 */
#include "core/table/table_text.h"

#include <algorithm>
#include <cmath>

#include "core/text_case.h"

namespace kelvora {

namespace {

std::string trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string shortRelativeAge(TimePoint then, TimePoint now) {
  using namespace std::chrono;
  // Each unit is rounded to nearest. For example, 150 s is 2.5 minutes, which llround makes "3m",
  // and 40 h gives "~1d". A negative difference falls under 45 s and reads "now".
  const double s = duration<double>(now - then).count();
  const double minutes = s / 60;
  const double hours = minutes / 60;
  const double days = hours / 24;
  auto rounded = [](double v) { return std::to_string(static_cast<long long>(std::llround(v))); };
  if (s < 45) return "now";
  if (s < 90) return "1m";
  if (minutes < 45) return rounded(minutes) + "m";
  if (minutes < 90) return "~1h";
  if (hours < 24) return rounded(hours) + "h";
  if (hours < 48) return "~1d";
  if (days < 30) return rounded(days) + "d";
  if (days < 60) return "~1mo";
  // A month counts as 30 days and a year as 365, so 200 days gives "7mo".
  if (days < 365) return rounded(days / 30) + "mo";
  if (days < 730) return "~1y";
  return rounded(days / 365) + "y";
}

std::string spacedOrderTypeName(OrderType type) {
  std::string name(orderTypeName(type));
  std::ranges::replace(name, '_', ' ');
  return name;
}

std::string tableNameByOrder(const PosOrderModel& order, const std::optional<TableAndGroupModel>& place) {
  // Trimming drops the edge space left when the group or table name is empty.
  const std::string text = place ? place->group.name + " " + place->table.name : spacedOrderTypeName(order.orderType);
  return capitalizeWords(trimmed(text));
}

}  // namespace kelvora
