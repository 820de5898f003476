#include "core/print/print_document.h"

namespace kelvora {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace

std::vector<std::string> documentLines(const PrintDocument& document) {
  std::vector<std::string> lines;
  for (const auto& element : document.elements) {
    std::visit(Overloaded{
                   [&](const PrintText& t) { lines.push_back(t.text); },
                   [&](const PrintKeyValue& kv) { lines.push_back(kv.key + " : " + kv.value); },
                   [&](const PrintSeparator&) { lines.push_back("----"); },
                   [&](const PrintSpace&) {},
                   [&](const PrintItemTable& table) {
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

std::string documentText(const PrintDocument& document) {
  std::string out;
  for (const auto& line : documentLines(document)) {
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace kelvora
