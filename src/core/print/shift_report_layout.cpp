/*
 * Lays out the shift report as a PrintDocument. It starts with a bold centred heading and the
 * branch, register and staff rows, then gives the shift's open and close times. The cash drawer
 * and sales summary figures follow, with each section closed by a tight 5-pixel separator, and the
 * print time sits at the bottom right.
 */
#include "core/print/shift_report_layout.h"

#include <charconv>

#include "core/order/money.h"

namespace kelvora {

// Without a format, std::to_chars writes the shortest text that reads back to the same double, so
// 500 gives "500". If it fails, the money form is used instead.
std::string plainNumber(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return numToAmount(value);
  return std::string(buffer, end);
}

PrintDocument generateShiftReport(const ShiftReportData& d) {
  PrintDocument doc;
  auto row = [&](std::string key, std::string value) { doc.add(PrintKeyValue{std::move(key), std::move(value)}); };
  auto expanded = [&](std::string key, std::string value) {
    doc.add(PrintKeyValue{std::move(key), std::move(value), true});
  };
  // Money rows are expanded, so every amount lines up at the right edge.
  auto money = [&](std::string key, double value) { expanded(std::move(key), numToAmount(value)); };
  auto heading = [&](std::string text) {
    doc.add(PrintText{std::move(text), PrintAlign::center, PrintFontSize::large, true});
  };
  auto separator = [&] { doc.add(PrintSeparator{5, 5}); };

  doc.add(PrintText{});
  heading("SHIFT REPORT");
  doc.add(PrintSpace{10});
  row("Branch", d.branchName);
  row("Register", d.registerName);
  row("Billing User", d.staffName);
  separator();
  // Shift closed shows printedAt, the same time as the footer.
  expanded("Shift opened", printedDateTime(toLongDateTime(d.shiftOpened)));
  expanded("Shift closed", printedDateTime(toLongDateTime(d.printedAt)));
  separator();
  heading("Cash Drawer");
  // Opening cash uses plainNumber rather than numToAmount.
  expanded("Opening Cash", plainNumber(d.openingCash));
  money("Cash Payment", d.cashPayment);
  money("Cash Refund", d.cashRefund);
  money("Paid In", d.paidIn);
  money("Paid Out", d.paidOut);
  money("Expected Cash Amount", d.expectedCash);
  money("Actual Cash Amount", d.actualCash);
  money("Deference", d.deference);
  separator();
  heading("Sales Summary");
  money("Gross sales", d.grossSales);
  money("Refunds", d.refunds);
  money("Discounts", d.discounts);
  separator();
  money("Net sales", d.netSales);
  money("Cash", d.cash);
  money("Card", d.card);
  money("Online", d.online);
  money("Wallet", d.wallet);
  separator();
  doc.add(PrintText{printedDateTime(toLongDateTime(d.printedAt)), PrintAlign::right});
  return doc;
}

}  // namespace kelvora
