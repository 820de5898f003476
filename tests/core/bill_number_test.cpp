#include "core/order/bill_number.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(BillNumbers, ReadBackWhatTheyWriteAndNothingElse) {
  for (int64_t n : {0LL, 1LL, 999LL, 1000LL, 12345LL, 1234567LL}) {
    EXPECT_EQ(parseBillNo(formatBillNo(n)), n) << formatBillNo(n);
  }
  EXPECT_EQ(parseBillNo("S1000"), 1000);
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
  EXPECT_EQ(countersAboveOrders({list.begin(), list.end()}), (SerialNumberModel{1204, 17}));
  EXPECT_EQ(countersAboveOrders({}), (SerialNumberModel{0, 0}));
}

}  // namespace
}  // namespace kelvora
