/*
 * Checks that shiftReportData carries the shift totals, the branch, register and staff names and
 * the two times into the report's fields, some of them under new names (cashIn as paidIn, cashOut
 * as paidOut, excess as deference), and that the shift report generated from it prints some text.
 */
#include "core/shift/shift_report_data.h"

#include <gtest/gtest.h>

#include "core/print/print_document.h"

namespace kelvora {
namespace {

TEST(ShiftReportData, CarriesTheShiftEndFigures) {
  ShiftTotals t;
  t.openingCash = 100;
  t.cashPayment = 250.5;
  t.cardPayment = 80;
  t.cashIn = 20;
  t.cashOut = 15;
  t.expectedClosingCash = 355.5;
  t.actualClosingCash = 350;
  t.excess = -5.5;
  t.grandTotal = 330.5;
  t.discounts = 20;
  t.onlinePayment = 40;
  t.walletPayment = 11;
  // Two points eight hours apart, counted from the clock's epoch, so that the opened time and the
  // printed time can be told apart.
  const TimePoint opened{std::chrono::hours(1000)}, now{std::chrono::hours(1008)};
  const auto d = shiftReportData(t, "Central", "Counter 1", "Alice Martin", opened, now);
  EXPECT_EQ(d.branchName, "Central");
  EXPECT_EQ(d.registerName, "Counter 1");
  EXPECT_EQ(d.staffName, "Alice Martin");
  EXPECT_EQ(d.shiftOpened, opened);
  EXPECT_EQ(d.printedAt, now);
  EXPECT_DOUBLE_EQ(d.openingCash, 100);
  EXPECT_DOUBLE_EQ(d.cashPayment, 250.5);
  EXPECT_DOUBLE_EQ(d.paidIn, 20);
  EXPECT_DOUBLE_EQ(d.paidOut, 15);
  EXPECT_DOUBLE_EQ(d.expectedCash, 355.5);
  EXPECT_DOUBLE_EQ(d.actualCash, 350);
  EXPECT_DOUBLE_EQ(d.deference, -5.5);
  // Gross sales are before the discounts, net sales after.
  EXPECT_DOUBLE_EQ(d.grossSales, 350.5);
  EXPECT_DOUBLE_EQ(d.discounts, 20);
  // netSales is the grandTotal as given (330.5), so the 350.5 gross above is 330.5 plus the 20 of
  // discounts.
  EXPECT_DOUBLE_EQ(d.netSales, 330.5);
  EXPECT_DOUBLE_EQ(d.cash, 250.5);
  EXPECT_DOUBLE_EQ(d.card, 80);
  EXPECT_DOUBLE_EQ(d.online, 40);
  EXPECT_DOUBLE_EQ(d.wallet, 11);
  EXPECT_FALSE(documentText(generateShiftReport(d)).empty());
}

}  // namespace
}  // namespace kelvora
