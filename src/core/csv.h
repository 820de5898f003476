#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// One CSV cell (RFC 4180): quoted when it holds a comma, a quote or a line break. A text that a
// spreadsheet would run as a formula (starting with = + - @, a tab or a carriage return) gets a leading
// apostrophe, so opening an export never runs what a guest typed as a name; plain numbers ("-3.00")
// are left as numbers.
std::string csvCell(std::string_view text);
// The cells joined with commas, ended with CR LF.
std::string csvRow(const std::vector<std::string>& cells);

}  // namespace kelvora
