#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/pos_order_model.h"
#include "core/models/service_tax_model.h"
#include "core/print/print_document.h"

namespace kelvora {

// Which bill number a history table shows: the back office's list shows the order's local_id, the
// terminal's own list its count_id.
enum class BillNumberOf { LocalId, CountId };

// What one order shows in the order history tables, as texts.
struct OrderHistoryRow {
  std::string billNo;
  std::string orderType;  // "DINE IN"
  std::string dateTime;   // the long date-time form
  std::string customerName;
  std::string customerNo;
  std::string subTotal;
  std::string discount;
  std::string otherCharge;
  std::string deliveryCharge;
  std::string grandTotal;  // the total before rounding
  std::string isComplete;  // "Yes" / "No"

  // The customer is the order's first guest; amounts are those of its price summary.
  static OrderHistoryRow of(const PosOrderModel& order, std::span<const ServiceTaxModel> serviceTaxes,
                            BillNumberOf billNumber);
};

// The history table's columns after the eye column: the back office's list has no "Is Complete".
std::vector<std::string> orderHistoryHeaders(bool withIsComplete);
std::vector<std::string> orderHistoryCells(const OrderHistoryRow& row, bool withIsComplete);

// The search of the history tables: the trimmed text, without regard to case, in the shown bill
// number, the local_id, or the name or contact number of any guest. An empty search matches all.
bool orderMatchesSearch(const PosOrderModel& order, BillNumberOf billNumber, std::string_view search);

// False only when the stored JSON text of an order cannot hold a match of `search`: every text the
// search looks at is written in it as it reads, so a text without the folded search is passed over
// unread. A text with escapes is never passed over.
bool storedTextMayMatchSearch(std::string_view storedText, std::string_view search);

// The printed list: a title, when it was printed, then one block per order with its bill number,
// type, time, customer and grand total.
PrintDocument orderListDocument(const std::string& title, const std::string& printedAt,
                                const std::vector<OrderHistoryRow>& rows);

}  // namespace kelvora
