#include "core/table/table_text.h"

#include <algorithm>
#include <cmath>

#include "core/text_case.h"

namespace kelvora {

namespace {

// Length of the UTF-8 sequence starting with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::string capitalized(std::string_view word) {
  if (word.empty()) return {};
  const std::size_t first = std::min(sequenceLength(static_cast<unsigned char>(word[0])), word.size());
  std::string out = toUpperUtf8(word.substr(0, first));
  for (char c : word.substr(first)) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::string trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string capitalizeWords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    out += capitalized(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    out += ' ';
    start = space + 1;
  }
  return out;
}

std::string shortRelativeAge(TimePoint then, TimePoint now) {
  using namespace std::chrono;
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
  const std::string text = place ? place->group.name + " " + place->table.name : spacedOrderTypeName(order.orderType);
  return capitalizeWords(trimmed(text));
}

}  // namespace kelvora
