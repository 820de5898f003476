#include "core/history/order_history_row.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/order/money.h"
#include "core/order/order_price_summary_model.h"
#include "core/text_case.h"

namespace kelvora {

namespace {

std::string typeText(OrderType type) {
  std::string name(orderTypeName(type));
  std::ranges::replace(name, '_', ' ');
  return name;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool containsFolded(const std::string& haystack, const std::string& foldedNeedle) {
  return toLowerUtf8(haystack).find(foldedNeedle) != std::string::npos;
}

}  // namespace

OrderHistoryRow OrderHistoryRow::of(const PosOrderModel& order, std::span<const ServiceTaxModel> serviceTaxes,
                                    BillNumberOf billNumber) {
  const auto summary = OrderPriceSummaryModel::fromOrder(order, serviceTaxes);
  OrderHistoryRow row;
  row.billNo = billNumber == BillNumberOf::LocalId ? order.localId : order.countId;
  row.orderType = typeText(order.orderType);
  row.dateTime = toLongDateTime(order.createdAt);
  if (!order.guestList.empty()) {
    row.customerName = order.guestList.front().name;
    row.customerNo = order.guestList.front().contactNo;
  }
  row.subTotal = numToAmount(summary.subTotal);
  row.discount = numToAmount(summary.discountAmount);
  row.otherCharge = numToAmount(summary.otherChargeTotal);
  row.deliveryCharge = numToAmount(summary.deliveryCharge);
  row.grandTotal = numToAmount(summary.totalAmount);
  row.isComplete = order.isPaid ? "Yes" : "No";
  return row;
}

std::vector<std::string> orderHistoryHeaders(bool withIsComplete) {
  std::vector<std::string> headers{"Bill No",   "Order Type", "Date Time",    "Customer Name",   "Customer No",
                                   "Sub Total", "Discount",   "Other Charge", "Delivery Charge", "Grand Total"};
  if (withIsComplete) headers.emplace_back("Is Complete");
  return headers;
}

std::vector<std::string> orderHistoryCells(const OrderHistoryRow& row, bool withIsComplete) {
  std::vector<std::string> cells{row.billNo,   row.orderType, row.dateTime,    row.customerName,   row.customerNo,
                                 row.subTotal, row.discount,  row.otherCharge, row.deliveryCharge, row.grandTotal};
  if (withIsComplete) cells.push_back(row.isComplete);
  return cells;
}

bool orderMatchesSearch(const PosOrderModel& order, BillNumberOf billNumber, std::string_view search) {
  const std::string needle = toLowerUtf8(trimmed(search));
  if (needle.empty()) return true;
  const std::string& shown = billNumber == BillNumberOf::LocalId ? order.localId : order.countId;
  if (containsFolded(shown, needle) || containsFolded(order.localId, needle)) return true;
  return std::ranges::any_of(order.guestList, [&needle](const GuestModel& guest) {
    return containsFolded(guest.name, needle) || containsFolded(guest.contactNo, needle);
  });
}

PrintDocument orderListDocument(const std::string& title, const std::string& printedAt,
                                const std::vector<OrderHistoryRow>& rows) {
  PrintDocument doc;
  doc.add(PrintText{.text = title, .align = PrintAlign::center, .fontSize = PrintFontSize::large, .bold = true});
  doc.add(PrintText{.text = printedDateTime(printedAt), .align = PrintAlign::center});
  doc.add(PrintText{.text = std::to_string(rows.size()) + (rows.size() == 1 ? " order" : " orders"),
                    .align = PrintAlign::center});
  for (const auto& row : rows) {
    doc.add(PrintSeparator{.spaceAbove = 6, .spaceBelow = 6});
    doc.add(PrintKeyValue{.key = "Bill No", .value = row.billNo, .expand = true});
    doc.add(PrintKeyValue{.key = "Type", .value = row.orderType, .expand = true});
    doc.add(PrintText{.text = printedDateTime(row.dateTime), .fontSize = PrintFontSize::small});
    if (!row.customerName.empty() || !row.customerNo.empty()) {
      std::string customer = row.customerName;
      if (!row.customerNo.empty()) customer += (customer.empty() ? "" : "  ") + row.customerNo;
      doc.add(PrintText{.text = customer, .fontSize = PrintFontSize::small});
    }
    doc.add(PrintKeyValue{.key = "Grand Total", .value = row.grandTotal, .expand = true});
  }
  doc.add(PrintSeparator{});
  return doc;
}

}  // namespace kelvora
