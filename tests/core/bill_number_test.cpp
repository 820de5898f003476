/*
 * Checks the bill-number text form and the counters taken from stored orders. Formatting then
 * parsing gives the number back, and malformed text parses to nothing. The counters rise to the
 * highest "S" bill number and the highest "KOT n" ticket name found in the orders, whether the
 * orders arrive parsed or as stored text.
 */
#include "core/order/bill_number.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(BillNumbers, ReadBackWhatTheyWriteAndNothingElse) {
  for (int64_t n : {0LL, 1LL, 999LL, 1000LL, 12345LL, 1234567LL}) {
    EXPECT_EQ(parseBillNo(formatBillNo(n)), n) << formatBillNo(n);
  }
  // Ungrouped digits read too, so "S1000" and a grouped form name the same number.
  EXPECT_EQ(parseBillNo("S1000"), 1000);
  // Rejected: an empty string, a bare prefix, a missing or wrong prefix, commas closing groups of
  // other than three digits or standing at either end, a sign, a trailing space, and a value
  // beyond int64_t.
  for (const char* text :
       {"", "S", "1", "X12", "S12,34", "S,123", "S123,", "S1,2345", "S-1", "S1 ", "S99999999999999999999"}) {
    EXPECT_FALSE(parseBillNo(text)) << text;
  }
}

TEST(BillNumbers, CountersStartAboveTheNumbersOnTheOrders) {
  auto orders = parseJson(R"([
    {"count_id":"S1,204","kot_list":[{"name":"KOT 16"},{"name":"KOT 17"}]},
    {"count_id":"S3","kot_list":[{"name":"KOT 2"}],"is_paid":"not a bool"},
    {"count_id":"web-7","kot_list":[{"name":"Kitchen"},{"name":7}]},
    "not an order",
    {"kot_list":{"name":"KOT 99"}}
  ])");
  ASSERT_TRUE(orders);
  const auto& list = orders->as_array();
  // 1204 beats 3 and 17 beats 16 and 2. "web-7", "Kitchen", the number 7, the bare string and the
  // kot_list given as an object add nothing.
  EXPECT_EQ(countersAboveOrders({list.begin(), list.end()}), (SerialNumberModel{1204, 17}));
  // With no orders the counters stay at zero.
  EXPECT_EQ(countersAboveOrders({}), (SerialNumberModel{0, 0}));
  // Counters found elsewhere stay, raised only where the orders go higher.
  EXPECT_EQ(countersAboveOrders({list.begin(), list.end()}, {2000, 3}), (SerialNumberModel{2000, 17}));
}

TEST(BillNumbers, CountersRiseAboveEachStoredOrderTextAsItsMapReads) {
  struct Case {
    const char* text;
    SerialNumberModel after;  // from counters {10, 5}
  };
  // Each text alone raises {10, 5}. Text that is not a complete object, an array, or values below
  // the counters leave both unchanged. The bill number comes from "count_id" only, never from
  // "count_id2".
  const Case cases[] = {
      {R"({"count_id":"S1,204","kot_list":[{"name":"KOT 16"},{"name":"KOT 17"}]})", {1204, 17}},
      {R"({"count_id":"S3","kot_list":[{"name":"KOT 2"}],"is_paid":"not a bool"})", {10, 5}},
      {R"({"count_id":"web-7","kot_list":[{"name":"Kitchen"},{"name":7},"x"],"count_id2":"S99"})", {10, 5}},
      // A key written twice reads as its last value, as everywhere else.
      {R"({"count_id":"S900","count_id":"S12","kot_list":{"name":"KOT 99"}})", {12, 5}},
      {R"(["S500"])", {10, 5}},
      {R"({"count_id":"S700")", {10, 5}},  // cut short: counts for nothing
      {"", {10, 5}},
  };
  for (const auto& c : cases) {
    // The counters are reset for each case, so each expected value reflects one text only.
    SerialNumberModel counters{10, 5};
    raiseCountersAboveOrderText(counters, c.text);
    EXPECT_EQ(counters, c.after) << c.text;
  }
}

}  // namespace
}  // namespace kelvora
