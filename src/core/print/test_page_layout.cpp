/*
 * Builds the printer test page: a bold centred title and an optional heading, then the printer's
 * address, connection, paper size and print time as right-aligned values between separators, and
 * finally a raised box and a small closing line.
 */
#include "core/print/test_page_layout.h"

namespace kelvora {

PrintDocument testPageDocument(const PrinterModel& printer, const std::string& heading, const std::string& printedAt) {
  PrintDocument doc;
  doc.add(PrintText{.text = "TEST PAGE", .align = PrintAlign::center, .fontSize = PrintFontSize::large, .bold = true});
  // An empty heading adds no line, so the separator follows the title directly.
  if (!heading.empty()) doc.add(PrintText{.text = heading, .align = PrintAlign::center});
  doc.add(PrintSeparator{});
  doc.add(PrintKeyValue{.key = "Address", .value = printer.address, .expand = true});
  doc.add(PrintKeyValue{.key = "Connection", .value = std::string(toName(printer.connectionType)), .expand = true});
  doc.add(PrintKeyValue{.key = "Paper Size", .value = std::string(toName(printer.paperSize)), .expand = true});
  // printedAt is already a long-form text and only passes through printedDateTime.
  doc.add(PrintKeyValue{.key = "Printed", .value = printedDateTime(printedAt), .expand = true});
  doc.add(PrintSeparator{});
  doc.add(PrintBox{.text = "Kelvora POS", .raised = true});
  doc.add(PrintText{.text = "If you can read every line of this page, the printer is ready.",
                    .align = PrintAlign::center,
                    .fontSize = PrintFontSize::small});
  doc.add(PrintSeparator{});
  return doc;
}

}  // namespace kelvora
