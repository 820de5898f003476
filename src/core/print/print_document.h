#pragma once

#include <string>
#include <variant>
#include <vector>

namespace kelvora {

// Every printed document is laid out on a page this many logical pixels wide.
inline constexpr int kPrintPageWidth = 320;

enum class PrintAlign { left, center, right };

// Logical font sizes of the bill and the shift report.
struct PrintFontSize {
  static constexpr double small = 13.5;
  static constexpr double medium = 15;
  static constexpr double large = 16.5;
};

// One line of black text; it wraps unless `singleLine` (then it is cut with an ellipsis). An indented
// text starts `indent` logical pixels from the left edge, and so do its wrapped lines.
struct PrintText {
  std::string text;
  PrintAlign align = PrintAlign::left;
  double fontSize = PrintFontSize::medium;
  bool bold = false;
  bool underline = false;
  bool singleLine = false;
  double indent = 0;
};

// "key : " in bold, then the value after a 5-pixel gap, or at the right edge when expanded.
struct PrintKeyValue {
  std::string key;
  std::string value;
  bool expand = false;
  double fontSize = PrintFontSize::medium;
};

// A dotted line across the page (dashes 4, gaps 4, 1 thick) with space above and below.
struct PrintSeparator {
  double spaceAbove = 10;
  double spaceBelow = 10;
};

struct PrintSpace {
  double height = 0;
};

// The four-column item table of the bill: ITEM takes the rest, QTY/PRICE/TOTAL fit their content.
struct PrintItemRow {
  std::string item;
  std::string qty;
  std::string price;
  std::string total;
};
struct PrintItemTable {
  bool showHeading = false;
  std::vector<PrintItemRow> rows;
};

// A QR code with error-correction level L, `size` square including a `margin` quiet zone.
struct PrintQrCode {
  std::string data;
  double size = 120;
  double margin = 10;
};

// An image fetched from an address (the logo); drawn only once it is in the image cache.
struct PrintImage {
  std::string url;
  double width = 210;
};

// A full-width box with centred text, outlined or raised (drawn like a button, without action).
struct PrintBox {
  std::string text;
  bool raised = false;
};

using PrintElement = std::variant<PrintText, PrintKeyValue, PrintSeparator, PrintSpace, PrintItemTable, PrintQrCode,
                                  PrintImage, PrintBox>;

// A printable document as plain data, top to bottom; the renderer turns it into pixels.
struct PrintDocument {
  std::vector<PrintElement> elements;

  template <class Element>
  PrintDocument& add(Element element) {
    elements.emplace_back(std::in_place_type<Element>, std::move(element));
    return *this;
  }
};

// The long date-time form for paper: no-break spaces inside the date and inside the time, so that a
// narrow row breaks only between the two ("December 14, 2026" / "7:05:09 PM"), never before "PM".
std::string printedDateTime(const std::string& longForm);

// The document as text, one line per row, for logs and tests: key/value rows read "key : value",
// separators "----", table rows "item | qty | price | total", QR codes "[QR L data]", images
// "[IMAGE url]", boxes "[text]"; spaces give no line; no-break spaces read as plain spaces.
std::vector<std::string> documentLines(const PrintDocument& document);
std::string documentText(const PrintDocument& document);

}  // namespace kelvora
