/*
 * Turns stored orders into the history views: OrderHistoryRow::of reduces an order to display
 * texts, which orderHistoryHeaders and orderHistoryCells lay out in one column order for the table
 * and orderListDocument prints as a list. Searching has two steps: storedTextMayMatchSearch can
 * rule an order out from its stored JSON text alone, and orderMatchesSearch checks a read order's
 * fields. Both fold the trimmed search to lower case with toLowerUtf8.
 */
#include "core/history/order_history_row.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/date_time.h"
#include "core/order/money.h"
#include "core/order/order_price_summary_model.h"
#include "core/text_case.h"

namespace kelvora {

namespace {

std::string typeText(OrderType type) {
  std::string name(orderTypeName(type));
  // An underscore name such as "DINE_IN" shows as "DINE IN".
  std::ranges::replace(name, '_', ' ');
  return name;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // A search of only whitespace trims to empty, which then matches every order.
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
  // The whole order's amounts, whichever guest was selected last and whoever has paid.
  const auto summary = OrderPriceSummaryModel::ofEntireOrder(order, serviceTaxes);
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
  // Must keep the same order and count as orderHistoryCells, column for column.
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
  // The local_id is searched as well when the table shows count_id.
  if (containsFolded(shown, needle) || containsFolded(order.localId, needle)) return true;
  return std::ranges::any_of(order.guestList, [&needle](const GuestModel& guest) {
    return containsFolded(guest.name, needle) || containsFolded(guest.contactNo, needle);
  });
}

bool storedTextMayMatchSearch(std::string_view storedText, std::string_view search) {
  const std::string needle = toLowerUtf8(trimmed(search));
  if (needle.empty()) return true;
  // Eight bytes at a time: a year of orders is gigabytes of text.
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  const std::size_t size = storedText.size();
  const std::size_t words = size / 8;
  auto word = [&](std::size_t i) {
    uint64_t w = 0;
    std::memcpy(&w, storedText.data() + i * 8, 8);
    return w;
  };
  uint64_t high = 0;
  uint64_t escapes = 0;
  for (std::size_t i = 0; i < words; ++i) {
    const uint64_t w = word(i);
    // XOR with a word of backslashes turns each backslash byte to zero; the zero-byte test on the
    // next lines is nonzero exactly when some byte of the word is zero.
    const uint64_t x = w ^ (kOnes * '\\');  // a zero byte where a backslash was
    // Gathers every byte's high bit, to learn whether the whole text is ASCII.
    high |= w;
    escapes |= (x - kOnes) & ~x & kHighs;
  }
  for (std::size_t i = words * 8; i < size; ++i) {
    high |= static_cast<unsigned char>(storedText[i]);
    escapes |= static_cast<uint64_t>(storedText[i] == '\\');
  }
  if (escapes != 0) return true;  // a value written with escapes does not read as it is written
  const bool ascii = (high & kHighs) == 0;
  // Folding changes letters only, so a search without any is looked for in the text as it is.
  if (ascii && std::ranges::none_of(needle, [](char c) { return (c >= 'a' && c <= 'z') || (c & 0x80) != 0; })) {
    return storedText.find(needle) != std::string_view::npos;
  }
  // Folding goes code point by code point, so the folded text holds each folded value whole.
  thread_local std::string folded;
  if (ascii) {
    folded.resize(size);
    for (std::size_t i = 0; i < words; ++i) {
      const uint64_t w = word(i);
      // 0x80 in each byte from 'A' to 'Z' (no byte is above 0x7F here), moved down to 0x20.
      const uint64_t upper = ((w + kOnes * (0x80 - 'A')) & ~(w + kOnes * (0x80 - 'Z' - 1))) & kHighs;
      // The flag moved down two bits is 0x20, the case bit: 'Q' 0x51 becomes 'q' 0x71.
      const uint64_t lower = w | (upper >> 2);
      std::memcpy(folded.data() + i * 8, &lower, 8);
    }
    for (std::size_t i = words * 8; i < size; ++i) {
      const char c = storedText[i];
      folded[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    }
  } else {
    // Non-ASCII text is folded with the same function as the search, so both sides fold alike.
    folded = toLowerUtf8(storedText);
  }
  return folded.find(needle) != std::string::npos;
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
      // Name and number are joined by two spaces, or whichever is present stands alone; with
      // neither the line is left out.
      if (!row.customerNo.empty()) customer += (customer.empty() ? "" : "  ") + row.customerNo;
      doc.add(PrintText{.text = customer, .fontSize = PrintFontSize::small});
    }
    doc.add(PrintKeyValue{.key = "Grand Total", .value = row.grandTotal, .expand = true});
  }
  doc.add(PrintSeparator{});
  return doc;
}

}  // namespace kelvora
