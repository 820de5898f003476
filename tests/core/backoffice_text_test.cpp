// Texts of the back-office pages: CSV cells, the rows of the order history tables, their search, and
// the printer test page.
#include <gtest/gtest.h>

#include "core/csv.h"
#include "core/date_time.h"
#include "core/history/order_history_row.h"
#include "core/json.h"
#include "core/order_fixtures.h"
#include "core/print/test_page_layout.h"

namespace kelvora {
namespace {

const TimePoint kAt = fromLocal({2026, 12, 14, 19, 5, 9});

TEST(CsvCell, QuotesAndDefusesFormulas) {
  struct Case {
    const char* text;
    const char* cell;
  };
  const Case cases[] = {
      {"Ann", "Ann"},
      {"", ""},
      {"Smith, John", "\"Smith, John\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      // A spreadsheet runs these as formulas; the apostrophe keeps them text.
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      // Numbers stay numbers.
      {"-3.00", "-3.00"},
      {"+44", "+44"},
      {"12.50", "12.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(csvCell(c.text), c.cell) << c.text;
  EXPECT_EQ(csvRow({"a", "b,c", "=1"}), "a,\"b,c\",'=1\r\n");
}

PosOrderModel order(double price, bool rounded) {
  PosOrderModel o = PosOrderModel::createWithWholeTable("S7", OrderType::TAKE_OUT, kAt);
  o.guestList[0].name = "Priya Raman";
  o.guestList[0].contactNo = "5550142";
  o.guestList[0].firedPds = {fixtures::line("p", "v", 1, price)};
  o.roundedBill = rounded;
  return o;
}

TEST(OrderHistoryRow, ShowsZeroDiscountAndTheUnroundedTotal) {
  const auto o = order(104.25, true);
  const auto row = OrderHistoryRow::of(o, {}, BillNumberOf::CountId);
  EXPECT_EQ(row.billNo, "S7");
  EXPECT_EQ(row.orderType, "TAKE OUT");
  EXPECT_EQ(row.dateTime, toLongDateTime(kAt));
  EXPECT_EQ(row.customerName, "Priya Raman");
  EXPECT_EQ(row.customerNo, "5550142");
  EXPECT_EQ(row.subTotal, "104.25");
  EXPECT_EQ(row.discount, "0.00");
  EXPECT_EQ(row.grandTotal, "104.25");  // the bill is rounded to 105, the table keeps the total
  EXPECT_EQ(row.isComplete, "No");
  EXPECT_EQ(OrderHistoryRow::of(o, {}, BillNumberOf::LocalId).billNo, o.localId);
  EXPECT_EQ(orderHistoryCells(row, true).size(), orderHistoryHeaders(true).size());
  EXPECT_EQ(orderHistoryHeaders(false).size(), 10u);
  EXPECT_EQ(orderHistoryHeaders(true).back(), "Is Complete");
}

TEST(OrderHistoryRow, APaidTableShowsEveryGuestsLinesWhoeverPaid) {
  auto o = order(100, false);
  auto guest = GuestModel::create("Guest 1", kAt);
  guest.firedPds = {fixtures::line("q", "v", 2, 30)};
  guest.isPaid = true;
  guest.cash = 60;
  o.guestList.push_back(guest);
  o.guestList[0].isPaid = true;  // the whole table paid for its own line last
  o.guestList[0].cash = 100;
  o.isPaid = true;
  const auto row = OrderHistoryRow::of(o, {}, BillNumberOf::CountId);
  EXPECT_EQ(row.subTotal, "160.00");
  EXPECT_EQ(row.grandTotal, "160.00");
  EXPECT_EQ(row.isComplete, "Yes");
}

TEST(OrderHistorySearch, MatchesBillNumberNameOrMobileTrimmedAndInAnyCase) {
  auto o = order(10, false);
  auto second = GuestModel::create("Tomás Ortega", kAt);
  second.contactNo = "5550177";
  o.guestList.push_back(second);
  struct Case {
    const char* search;
    bool matches;
  };
  const Case cases[] = {{"", true},     {"   ", true},   {"s7", true},      {"  priya ", true}, {"RAMAN", true},
                        {"0142", true}, {"tomás", true}, {"5550177", true}, {"S8", false},      {"Walk-in", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(orderMatchesSearch(o, BillNumberOf::CountId, c.search), c.matches) << "\"" << c.search << "\"";
  }
}

// A long search passes over stored texts that cannot hold a match: never one that the search would match.
TEST(OrderHistorySearch, AStoredTextIsPassedOverOnlyWhenItCannotMatch) {
  // The second guest's name makes the text plain ASCII or not, which the search folds differently.
  for (const char* name : {"TOMAS Ortega", "ÉLODIE Ortega"}) {
    auto o = order(10, false);
    auto second = GuestModel::create(name, kAt);
    second.contactNo = "5550177";
    o.guestList.push_back(second);
    const auto text = writeJsonText(o.toMap());
    ASSERT_TRUE(text);
    const bool ascii = std::string_view(name).starts_with("TOMAS");
    for (const char* search : {"", "   ", "s7", "  priya ", "RAMAN", "0142", "ortega", "5550177",
                               ascii ? "tomas" : "élodie", ascii ? "Tomas" : "ÉLODIE"}) {
      EXPECT_TRUE(orderMatchesSearch(o, BillNumberOf::CountId, search)) << search;
      EXPECT_TRUE(storedTextMayMatchSearch(*text, search)) << name << ": " << search;
    }
    for (const char* search : {"S8", "Walk-in", "élodia", "5550178"}) {
      EXPECT_FALSE(storedTextMayMatchSearch(*text, search)) << name << ": " << search;
    }
    // A value written with escapes does not read as written: such a text is always read.
    o.guestList.back().name = std::string(name) + " \"Q\"";
    const auto escaped = writeJsonText(o.toMap());
    ASSERT_TRUE(escaped);
    EXPECT_TRUE(storedTextMayMatchSearch(*escaped, "Walk-in"));
  }
}

TEST(TestPage, NamesThePrinterItChecks) {
  auto printer = PrinterModel::create("192.168.1.50", PrinterPaperSize::mm58, PrinterConnectionType::network, kAt);
  const std::string text = documentText(testPageDocument(printer, "Billing Printer 1", toLongDateTime(kAt)));
  for (const char* part : {"TEST PAGE", "Billing Printer 1", "Address : 192.168.1.50", "Connection : network",
                           "Paper Size : mm58", "December 14, 2026"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  }
}

}  // namespace
}  // namespace kelvora
