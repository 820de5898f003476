/*
 * Turns print elements into text. printedDateTime shapes a long date-time for printing, and
 * documentLines and documentText render a PrintDocument as plain text lines: one line for most
 * elements, one per row (plus an optional heading) for item tables, and none for spaces.
 */
#include "core/print/print_document.h"

#include <string_view>

namespace kelvora {

namespace {

// Lets std::visit take one lambda per element type.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// Copies the text, turning each two-byte no-break space sequence into an ordinary space.
std::string plainSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    if (text.substr(pos, kNoBreakSpace.size()) == kNoBreakSpace) {
      out += ' ';
      pos += kNoBreakSpace.size();
    } else {
      out += text[pos++];
    }
  }
  return out;
}

}  // namespace

// Splits on single spaces. Anything other than exactly five words, such as a double space that
// makes an empty word, comes back unchanged. The words are rejoined with no-break spaces except
// between year and time, so a printed line can wrap only there.
std::string printedDateTime(const std::string& longForm) {
  // Month, "day,", year | time, AM/PM.
  std::vector<std::string> words;
  for (std::size_t start = 0;;) {
    const auto space = longForm.find(' ', start);
    words.push_back(longForm.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  if (words.size() != 5) return longForm;
  const std::string nb(kNoBreakSpace);
  return words[0] + nb + words[1] + nb + words[2] + " " + words[3] + nb + words[4];
}

std::vector<std::string> documentLines(const PrintDocument& document) {
  std::vector<std::string> lines;
  for (const auto& element : document.elements) {
    std::visit(Overloaded{
                   [&](const PrintText& t) { lines.push_back(plainSpaces(t.text)); },
                   [&](const PrintKeyValue& kv) { lines.push_back(plainSpaces(kv.key + " : " + kv.value)); },
                   [&](const PrintSeparator&) { lines.push_back("----"); },
                   [&](const PrintSpace&) {},
                   [&](const PrintItemTable& table) {
                     // A heading appears only for tables that ask for it. Rows are joined with " |
                     // " and keep any no-break spaces, unlike text and key-value lines.
                     if (table.showHeading) lines.push_back("ITEM | QTY | PRICE | TOTAL");
                     for (const auto& r : table.rows) {
                       lines.push_back(r.item + " | " + r.qty + " | " + r.price + " | " + r.total);
                     }
                   },
                   [&](const PrintQrCode& qr) { lines.push_back("[QR L " + qr.data + "]"); },
                   [&](const PrintImage& image) { lines.push_back("[IMAGE " + image.url + "]"); },
                   [&](const PrintBox& box) { lines.push_back("[" + box.text + "]"); },
               },
               element);
  }
  return lines;
}

// Every line, the last included, ends with a newline; an empty document gives an empty string.
std::string documentText(const PrintDocument& document) {
  std::string out;
  for (const auto& line : documentLines(document)) {
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace kelvora
