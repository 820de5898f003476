/*
 * Turns texts into CSV: a cell that would start a formula first gets an apostrophe, the result is
 * quoted with inner quotes doubled only when it needs it, and csvRow joins such cells into one
 * line.
 */
#include "core/csv.h"

#include <regex>

namespace kelvora {

namespace {

bool isPlainNumber(std::string_view text) {
  static const std::regex number(R"(^[-+]?[0-9]+(\.[0-9]+)?$)");
  return std::regex_match(text.begin(), text.end(), number);
}

bool startsLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      // A sign in front of a plain number is left alone, so "-3.00" stays a number while "-A1" or
      // "=1" gets the apostrophe.
      return !isPlainNumber(text);
    default:
      return false;
  }
}

}  // namespace

std::string csvCell(std::string_view text) {
  std::string cell;
  if (startsLikeFormula(text)) cell += '\'';
  cell += text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string csvRow(const std::vector<std::string>& cells) {
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) row += ',';
    row += csvCell(cells[i]);
  }
  row += "\r\n";
  return row;
}

}  // namespace kelvora
