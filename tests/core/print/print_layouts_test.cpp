/*
 * Pins the text that the kitchen ticket, bill and shift report layouts produce, read back as plain
 * lines through documentLines so that rows can be compared as strings. Small builders make
 * catalogue add-ons, dishes priced 100 with tax 5 unless told otherwise, guests whose lines sit in
 * pds, and ticket info that routes products by id to one of two groups. BillFixture sets up one
 * take-out order with two guests across two KOTs and a hand-set price summary, and tests change
 * its summary or header before calling rows(). keyValues and has then search those rows by their "
 * : " keys or by exact text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/models/guest_model.h"
#include "core/models/kot_model.h"
#include "core/models/pos_order_model.h"
#include "core/order/order_price_summary_model.h"
#include "core/order/payment_rules.h"
#include "core/print/bill_layout.h"
#include "core/print/kot_layout.h"
#include "core/print/shift_report_layout.h"
#include "core/text_case.h"

namespace kelvora {
namespace {

// An add-on as the catalogue sends it.
AddonsModel addon(const std::string& name, double price) {
  // The discount is zero and the mrp equals the price, so a priced add-on bills at its plain
  // price; the Cheese row later prints 20.00 for a price of 20.
  json::object map{{"_id", "addon-" + name},    {"item_addon_name", name},  {"item_addon_type", "extra"},
                   {"item_addon_price", price}, {"item_addon_discount", 0}, {"item_addon_mrp", price}};
  return *AddonsModel::fromMap(map);
}

// Every order, guest and KOT uses this one instant, so toLongDateTime(kNow) gives the same text
// wherever a row prints it.
const TimePoint kNow = fromLocal({2026, 12, 14, 19, 5, 9});

ProductQty dish(std::string product, std::string name, std::string variant, int64_t qty, CourseType course,
                double price = 100, double tax = 5) {
  // The variant id is built from the product id. Bill rows show price plus tax per unit, so a
  // price of 200 with tax 10 prints as 210.00.
  return ProductQty::create(product, "v-" + product, std::move(name), std::move(variant), price, price, qty, false, tax,
                            course);
}

GuestModel guest(std::string name, std::vector<ProductQty> pds) {
  // The lines go into pds, which the KOT and bill layouts read from each guest copied into a
  // KotModel.
  auto g = GuestModel::create(std::move(name), kNow);
  g.pds = std::move(pds);
  return g;
}

// Products "a*" go to group A, everything else to group B.
KotTicketInfo ticketInfo() {
  KotTicketInfo info;
  // The footer prints these upper-cased, with the count after an R: "FRONT DESK - R2 (MIRA)".
  info.registerName = "Front desk";
  info.registerCountId = "2";
  info.staffName = "Mira";
  // Routing goes by product id, not by dish name: "a-steak" goes to Grill and "b-beer" to Bar.
  info.groupOf = [](std::string_view id) {
    return id.starts_with("a") ? KotGroupRef{"g-a", "Grill"} : KotGroupRef{"g-b", "Bar"};
  };
  return info;
}

std::vector<std::string> lines(const PrintDocument& doc) {
  return documentLines(doc);
}

// Takes the half-open range [from, to); to must not exceed the size of all.
std::vector<std::string> between(const std::vector<std::string>& all, std::size_t from, std::size_t to) {
  return {all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to)};
}

TEST(KotLayout, TwoGroupsGiveTwoSectionsEachWithItsOwnLines) {
  auto order = PosOrderModel::create("S12", {}, std::nullopt, OrderType::TAKE_OUT, kNow);
  const auto kot = KotModel::create("KOT 3",
                                    {dish("a-steak", "Steak", "Rare", 1, CourseType::MAIN_COURSE),
                                     dish("b-beer", "Beer", "", 2, CourseType::MAIN_COURSE)},
                                    {}, kNow);
  const std::string date = toLongDateTime(kNow);
  // Each group section repeats the heading, the course and the whole-table label, then closes with
  // the divider, the register footer and the group name with the long date. The empty first row
  // appears only once, before the first section.
  const std::vector<std::string> expected = {
      "",
      "KOT 3 - S12 - (TAKE OUT)",
      "MAIN COURSE",
      "Whole Table",
      "1 X Steak - Rare",
      "----",
      "FRONT DESK - R2 (MIRA)",
      "GRILL - " + date,
      "KOT 3 - S12 - (TAKE OUT)",
      "MAIN COURSE",
      "Whole Table",
      "2 X Beer - ",  // an empty variant still ends with " - "
      "----",
      "FRONT DESK - R2 (MIRA)",
      "BAR - " + date,
  };
  EXPECT_EQ(lines(kotKot(kot, order, ticketInfo())), expected);
}

TEST(KotLayout, GuestWithOnlyAStarterGetsOnlyThatCourseAndNoWholeTable) {
  auto order = PosOrderModel::create("S4", {}, std::nullopt, OrderType::DINE_IN, kNow);
  auto g = guest("Guest 1", {dish("a-soup", "Soup", "Bowl", 1, CourseType::STARTER)});
  g.kotNotes.notes = "no onion";
  g.kotNotes.takeaway = true;
  // Guest 2 comes first but has no lines, so it prints nothing. The order has no whole-table
  // lines, so there is no Whole Table block either.
  const auto kot = KotModel::create("KOT 1", {}, {guest("Guest 2", {}), g}, kNow);
  KotTicketInfo info = ticketInfo();
  info.table = TablePlace{"Patio", "T4"};
  const auto all = lines(kotKot(kot, order, info));
  const std::vector<std::string> expected = {"",        "KOT 1 - S4 - (Patio T4)",         "STARTER",
                                             "Guest 1", "NOTES : no onion - (Takeaway, )", "1 X Soup - Bowl",
                                             "----"};
  // Only the first seven rows are compared; the footer after the divider is covered by the first
  // test.
  EXPECT_EQ(between(all, 0, 7), expected);
}

TEST(KotLayout, WholeTableLinesCarryOrderNotesAndAddOnsAndCoursesKeepTheirOrder) {
  auto order = PosOrderModel::create("S9", {}, std::nullopt, OrderType::DELIVERY, kNow);
  order.kotNotes.notes = "ring twice";
  auto cake = dish("a-cake", "Cake", "Slice", 1, CourseType::DESERT);
  cake.addons = {addon("Cream", 0)};
  // Cake is passed before Salad, yet the expected rows put STARTER first, so courses print in a
  // fixed order rather than in line order. The order note repeats under every whole-table block.
  const auto kot =
      KotModel::create("KOT 2", {cake, dish("a-salad", "Salad", "", 1, CourseType::STARTER)},
                       {guest("Ann", {dish("a-fish", "Fish", "Grilled", 1, CourseType::MAIN_COURSE)})}, kNow);
  const auto all = lines(kotKot(kot, order, ticketInfo()));
  const std::vector<std::string> expected = {
      "",    "KOT 2 - S9 - (DELIVERY)", "STARTER", "Whole Table", "ring twice", "1 X Salad - ",     "MAIN COURSE",
      "Ann", "1 X Fish - Grilled",      "DESERT",  "Whole Table", "ring twice", "1 X Cake - Slice", "@ Cream",
      "----"};
  EXPECT_EQ(between(all, 0, expected.size()), expected);
}

// Add-ons sit at a fixed indent instead of tab characters, so a long name wraps under itself.
TEST(KotLayout, AddOnLinesAreIndentedTextNotTabs) {
  auto order = PosOrderModel::create("S9", {}, std::nullopt, OrderType::TAKE_OUT, kNow);
  auto cake = dish("a-cake", "Cake", "Slice", 1, CourseType::DESERT);
  cake.addons = {addon("Whipped cream with salted caramel and roasted hazelnuts", 0)};
  const auto doc = kotKot(KotModel::create("KOT 2", {cake}, {}, kNow), order, ticketInfo());
  const PrintText* addonLine = nullptr;
  // The loop keeps the last PrintText that starts with "@ "; with one add-on that is its line.
  for (const auto& e : doc.elements) {
    if (const auto* t = std::get_if<PrintText>(&e); t && t->text.starts_with("@ ")) addonLine = t;
  }
  ASSERT_NE(addonLine, nullptr);
  EXPECT_EQ(addonLine->text, "@ Whipped cream with salted caramel and roasted hazelnuts");
  EXPECT_GT(addonLine->indent, 0);
  EXPECT_EQ(addonLine->align, PrintAlign::left);
  EXPECT_FALSE(addonLine->singleLine);
}

TEST(KotLayout, UpperCaseKeepsAccentedLetters) {
  auto order = PosOrderModel::create("S2", {}, std::nullopt, OrderType::TAKE_OUT, kNow);
  KotTicketInfo info = ticketInfo();
  info.registerName = "Café Terrasse";
  info.staffName = "Zoë Łukasz";
  // Every product maps to one group, so the single section's footer carries the accented group
  // name.
  info.groupOf = [](std::string_view) { return KotGroupRef{"g", "Pâtisserie"}; };
  const auto all =
      lines(kotKot(KotModel::create("KOT 1", {dish("x", "Tarte", "", 1, CourseType::DESERT)}, {}, kNow), order, info));
  EXPECT_NE(std::ranges::find(all, "CAFÉ TERRASSE - R2 (ZOË ŁUKASZ)"), all.end());
  EXPECT_NE(std::ranges::find(all, "PÂTISSERIE - " + toLongDateTime(kNow)), all.end());
}

TEST(TextCase, UpperCaseOfUtf8Text) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Café", "CAFÉ"},
      {"crème brûlée", "CRÈME BRÛLÉE"},
      {"straße", "STRASSE"},
      {"ÿ àéîõü æøå ðþ", "Ÿ ÀÉÎÕÜ ÆØÅ ÐÞ"},
      {"× ÷ 1/2 ½", "× ÷ 1/2 ½"},  // not letters
      {"łódź ňőščř ĳ ŉ ı ſ", "ŁÓDŹ ŇŐŠČŘ Ĳ ŉ I S"},
      {"žluťoučký kůň", "ŽLUŤOUČKÝ KŮŇ"},
      {"ελληνικός ά", "ΕΛΛΗΝΙΚΌΣ Ά"},
      {"борщ ёж", "БОРЩ ЁЖ"},
      {"寿司 🍣 ok", "寿司 🍣 OK"},
      {"bad \xFF\xC3 byte", "BAD \xFF\xC3 BYTE"},  // not UTF-8: kept byte for byte
      {"over\xC0\xAFlong", "OVER\xC0\xAFLONG"},
      {"", ""},
  };
  // Invalid and overlong UTF-8 bytes are copied unchanged while the ASCII around them is still
  // upper-cased. ß grows to two letters, so the output can be longer than the input.
  for (const auto& c : cases) EXPECT_EQ(toUpperUtf8(c.in), c.out) << c.in;
}

// The long date-time may break between date and time on a narrow row, never inside either.
TEST(PrintDocument, PrintedDateTimeBreaksOnlyBetweenDateAndTime) {
  // printedDateTime puts this two-byte sequence in place of every space except the one between the
  // year and the time.
  const std::string nb = "\xC2\xA0";
  EXPECT_EQ(printedDateTime("December 14, 2026 7:05:09 PM"), "December" + nb + "14," + nb + "2026 7:05:09" + nb + "PM");
  // Text that is not in the long date form passes through unchanged.
  EXPECT_EQ(printedDateTime("not a date"), "not a date");
  ShiftReportData d;
  d.shiftOpened = kNow;
  d.printedAt = kNow;
  // Only the two times are set, which is enough to get the date rows.
  const auto doc = generateShiftReport(d);
  int dates = 0;
  for (const auto& e : doc.elements) {
    std::string text;
    if (const auto* kv = std::get_if<PrintKeyValue>(&e)) text = kv->value;
    if (const auto* t = std::get_if<PrintText>(&e)) text = t->text;
    // A row counts as a date when it contains the year of kNow; both key-value values and plain
    // text rows are checked.
    if (text.find("2026") == std::string::npos) continue;
    ++dates;
    EXPECT_EQ(std::ranges::count(text, ' '), 1) << text;  // the one place it may break
  }
  EXPECT_EQ(dates, 3);  // opened, closed, footer
}

TEST(KotLayout, PlaceTextNamesTheTableOrTheOrderType) {
  const struct {
    OrderType type;
    std::optional<TablePlace> table;
    std::string text;
  } cases[] = {
      {OrderType::DINE_IN, TablePlace{"Hall", "7"}, "Hall 7"},    {OrderType::DINE_IN, std::nullopt, "DINE IN"},
      {OrderType::TAKE_OUT, TablePlace{"Hall", "7"}, "TAKE OUT"}, {OrderType::APP_ORDER, std::nullopt, "APP ORDER"},
      {OrderType::ONLINE_ORDER, std::nullopt, "ONLINE ORDER"},
  };
  // Only a dine-in order with a table shows the place. A take-out order given a table still shows
  // its type, and without a table the type prints upper-cased, with spaces between words.
  for (const auto& c : cases) {
    auto order = PosOrderModel::create("S1", {}, std::nullopt, c.type, kNow);
    EXPECT_EQ(placeText(order, c.table), c.text);
  }
}

// A bill with one KOT of two guests, the first with a priced add-on.
struct BillFixture {
  PosOrderModel order = PosOrderModel::create("S21", {}, std::nullopt, OrderType::TAKE_OUT, kNow);
  OrderPriceSummaryModel summary;
  BillHeader header;
  BillFixture() {
    auto pizza = dish("p", "Pizza", "Large", 2, CourseType::MAIN_COURSE, 200, 10);
    pizza.addons = {addon("Cheese", 20)};
    auto g1 = guest("Asha", {pizza});
    g1.contactNo = "98765";
    order.guestList = {g1, guest("Ben", {})};
    // KOT 1 holds Asha with the pizza and Ben with the tea. KOT 3 holds both guests with no lines,
    // yet it still adds item tables and a KOT number.
    order.kotList = {
        KotModel::create("KOT 1", {}, {g1, guest("Ben", {dish("t", "Tea", "", 1, CourseType::STARTER, 30, 1.5)})},
                         kNow),
        KotModel::create("KOT 3", {}, {guest("Asha", {}), guest("Ben", {})}, kNow)};
    // These are hand-set to match the lines: 2 × 210 for Pizza, 2 × 20 for Cheese and 31.50 for
    // Tea give 491.5. That rounds to 492, an adjustment of 0.5.
    summary.subTotal = 491.5;
    summary.totalAmount = 491.5;
    summary.roundedTotal = 492;
    summary.roundAdjust = 0.5;
    summary.totalItems = 3;
    header.branchName = "Morvane Central";
    header.staffName = "Mira";
    header.clientSubdomain = "central";
    header.taxIdentificationNo = "GST-1";
  }
  // The bill is rebuilt on every call, so changes to order, summary or header made after
  // construction show up.
  std::vector<std::string> rows() const { return lines(generateBill(order, summary, header)); }
};

std::map<std::string, std::string> keyValues(const std::vector<std::string>& all) {
  std::map<std::string, std::string> out;
  for (const auto& l : all) {
    // Each row is split at the first " : ". Rows without that separator are skipped, and emplace
    // keeps the first row when a key repeats.
    if (auto pos = l.find(" : "); pos != std::string::npos) out.emplace(l.substr(0, pos), l.substr(pos + 3));
  }
  return out;
}

bool has(const std::vector<std::string>& all, const std::string& line) {
  return std::ranges::find(all, line) != all.end();
}

TEST(BillLayout, HeaderRowsReadTheOrderAndTheSummary) {
  BillFixture f;
  f.summary.cash = 200;
  f.summary.card = 300;
  f.summary.tenderCount = 2;
  f.summary.totalPaid = 500;
  const auto kv = keyValues(f.rows());
  EXPECT_EQ(kv.at("Biller"), "Mira");
  EXPECT_EQ(kv.at("Bill No"), "S21");
  EXPECT_EQ(kv.at("Table No"), "TAKE OUT");
  EXPECT_EQ(kv.at("Order Type"), "Take Out");
  EXPECT_EQ(kv.at("Date Time"), toLongDateTime(kNow));
  EXPECT_EQ(kv.at("Total item sold"), "3");
  // This matches the KOT names with their "KOT" prefix removed, which leaves the space before each
  // number.
  EXPECT_EQ(kv.at("KOT"), "( 1,  3)");
  EXPECT_EQ(kv.at("Payment Type"), "Cash, Card");
  EXPECT_EQ(kv.at("Status"), "Pending");
  // Name and contact come from the first guest, because no app-order customer is set; for the same
  // reason there is no Address row.
  EXPECT_EQ(kv.at("Customer Name"), "Asha");
  EXPECT_EQ(kv.at("Contact No"), "98765");
  EXPECT_EQ(kv.at("VAT / TIN / GST"), "");
  EXPECT_FALSE(kv.contains("Address"));
  EXPECT_EQ(kv.at("Cash Payment Received"), "200.00");
  EXPECT_EQ(kv.at("Card Payment Received"), "300.00");
  EXPECT_EQ(kv.at("Payment Received"), "500.00");
}

TEST(BillLayout, ReceivedRowsFollowTheTenders) {
  const struct {
    const char* name;
    double cash, loyalty, wallet;
    int tenders;
    std::string paymentType;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"cash only", 500, 0, 0, 1, "Cash", {"Cash Payment Received"}, {"Payment Received", "Card Payment Received"}},
      {"loyalty", 0, 20, 0, 1, "loyalty", {"Loyalty Payment Received"}, {"Cash Payment Received"}},
      {"wallet has no row", 0, 0, 40, 1, "Wallet", {}, {"Wallet Payment Received", "Payment Received"}},
  };
  // Each case starts from a fresh fixture, so tenders set by one case cannot carry into the next.
  for (const auto& c : cases) {
    BillFixture f;
    f.summary.cash = c.cash;
    f.summary.loyalty = c.loyalty;
    f.summary.wallet = c.wallet;
    f.summary.tenderCount = c.tenders;
    const auto kv = keyValues(f.rows());
    EXPECT_EQ(kv.at("Payment Type"), c.paymentType) << c.name;
    for (const auto& k : c.present) EXPECT_TRUE(kv.contains(k)) << c.name << ": " << k;
    for (const auto& k : c.absent) EXPECT_FALSE(kv.contains(k)) << c.name << ": " << k;
  }
}

TEST(BillLayout, SummaryRowsInOrderWithPercentagesAndRounding) {
  BillFixture f;
  f.summary.isFlatDiscount = false;
  f.summary.discountPercent = 12.5;
  f.summary.isFlatServiceTax = false;
  f.summary.serviceTaxPercent = 10;
  f.summary.deliveryCharge = 40;
  f.summary.balance = 492;
  f.order.otherCharges = {OtherChargeModel::create("Packing", 10.5)};
  const auto all = f.rows();
  std::vector<std::string> keys;
  for (const auto& l : all) {
    if (l.find(" : ") != std::string::npos) keys.push_back(l.substr(0, l.find(" : ")));
  }
  // The keys before "Sub Total" are header rows. Comparing from there to the end checks that the
  // summary rows close the key-value list, in this order.
  const auto start = std::ranges::find(keys, "Sub Total");
  ASSERT_NE(start, keys.end());
  const std::vector<std::string> expected = {
      "Sub Total", "Discount / Gift Voucher @12.5%", "Discounted Total", "Service Tax @10%", "Delivery Charge",
      "Packing",   "Total (Including GST TAX VAT)",  "Round Adjust",     "Rounded Total",    "Payment Due"};
  EXPECT_EQ(std::vector<std::string>(start, keys.end()), expected);
  EXPECT_TRUE(has(all, "Packing : 10.50"));
  EXPECT_TRUE(has(all, "Payment Due : 492.00"));

  BillFixture flat;
  // Turning off rounding drops both rounding rows. This fixture also leaves the discount, service
  // tax and delivery settings of the first fixture unset.
  flat.order.roundedBill = false;
  const auto kv = keyValues(flat.rows());
  // Without the percentage settings, these labels keep their trailing space but show no rate.
  EXPECT_TRUE(kv.contains("Discount / Gift Voucher "));
  EXPECT_TRUE(kv.contains("Service Tax "));
  EXPECT_FALSE(kv.contains("Round Adjust"));
  EXPECT_FALSE(kv.contains("Rounded Total"));
  EXPECT_FALSE(kv.contains("Delivery Charge"));
}

TEST(BillLayout, ItemBlocksPerGuestOfEachKotWithHeadingOnlyOnTheFirst) {
  BillFixture f;
  const auto all = f.rows();
  // Pizza is 2 × 210 = 420. The add-on row takes the pizza's quantity, 2 × 20 = 40, and is
  // indented under it.
  const std::vector<std::string> expected = {"ITEM | QTY | PRICE | TOTAL", "Pizza | 2 | 210.00 | 420.00",
                                             " @ Cheese | 2 | 20.00 | 40.00", "Tea | 1 | 31.50 | 31.50"};
  const auto at = std::ranges::find(all, expected.front());
  ASSERT_NE(at, all.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 4), expected);
  EXPECT_EQ(std::ranges::count(all, std::string("ITEM | QTY | PRICE | TOTAL")), 1);
  // Blocks for guests with no lines still count as tables, which is how KOT 3 adds two.
  const auto doc = generateBill(f.order, f.summary, f.header);
  EXPECT_EQ(std::ranges::count_if(doc.elements,
                                  [](const PrintElement& e) { return std::holds_alternative<PrintItemTable>(e); }),
            4);  // two KOTs of two guests each
}

// A bill for part of the table lists the lines it counts: a guest paying apart only its own; the whole table
// its own, the unpaid guests' and lines sent to it since, but not those of a guest who paid apart.
TEST(BillLayout, ABillForPartOfTheTableListsTheLinesItCounts) {
  PosOrderModel order = PosOrderModel::createWithWholeTable("S22", OrderType::DINE_IN, kNow);
  order.roundedBill = false;
  order.guestList[0].pds = {dish("b", "Bread", "", 1, CourseType::MAIN_COURSE, 50, 0)};
  order.guestList.push_back(guest("Ben", {dish("s", "Soup", "", 1, CourseType::MAIN_COURSE, 40, 0)}));
  order.guestList.push_back(guest("Cleo", {dish("t", "Tea", "", 2, CourseType::MAIN_COURSE, 25, 0)}));
  // The KOT is built while the lines are still in pds, so the ticket keeps them. The next line
  // then moves each guest's lines into firedPds and leaves pds empty.
  order.kotList = {KotModel::create("KOT 1", {}, order.guestList, kNow)};
  for (auto& g : order.guestList) g.firedPds = std::exchange(g.pds, {});
  const auto items = [&](const PosOrderModel& o) {
    std::vector<std::string> names;
    for (const auto& l : lines(generateBill(o, OrderPriceSummaryModel::fromOrder(o, {}), BillHeader{}))) {
      // An item's name is the text before the first space, so "Tea | 2 | ..." gives "Tea". The
      // heading row is left out.
      if (l.find(" | ") != std::string::npos && !l.starts_with("ITEM")) names.push_back(l.substr(0, l.find(' ')));
    }
    return names;
  };
  order.guestId = order.guestList[2].localId;
  EXPECT_EQ(items(order), (std::vector<std::string>{"Tea"}));
  order.guestList[2].isPaid = true;
  order.guestList[2].cash = 50;
  // Ben's Soup moves to the whole table. Cleo has paid apart, so her Tea drops out of the
  // whole-table bill: 50 for Bread plus 40 for Soup is 90.
  order = sendItemsToWholeTable(order, order.guestList[1].localId);  // selects the whole table
  EXPECT_EQ(items(order), (std::vector<std::string>{"Bread", "Soup"}));
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::fromOrder(order, {}).subTotal, 90);

  // Lines sent to the whole table by a guest who then paid apart for a later round: the tickets carry
  // them under that guest, so each bill lists the lines it bills itself.
  PosOrderModel later = PosOrderModel::createWithWholeTable("S23", OrderType::DINE_IN, kNow);
  later.roundedBill = false;
  later.guestList.push_back(guest("Ben", {dish("s", "Soup", "", 1, CourseType::MAIN_COURSE, 40, 0)}));
  later.guestList.push_back(guest("Cleo", {dish("c", "Cake", "", 1, CourseType::MAIN_COURSE, 30, 0)}));
  later.kotList = {KotModel::create("KOT 1", {}, later.guestList, kNow)};
  for (auto& g : later.guestList) g.firedPds = std::exchange(g.pds, {});
  later = sendItemsToWholeTable(later, later.guestList[1].localId);
  // Ben orders again after sending his Soup to the whole table. KotModel::create reads pds, so the
  // new ticket's copy of Ben is given the Tea directly.
  later.guestList[1].firedPds = {dish("t", "Tea", "", 1, CourseType::MAIN_COURSE, 20, 0)};
  later.kotList.push_back(KotModel::create("KOT 2", {}, {later.guestList[1]}, kNow));
  later.kotList.back().guestList[0].pds = later.guestList[1].firedPds;
  later.guestList[1].isPaid = true;
  later.guestId = later.guestList[1].localId;
  EXPECT_EQ(items(later), (std::vector<std::string>{"Tea"}));
  later.guestId = later.guestList[0].localId;
  // The whole table lists Ben's earlier Soup and unpaid Cleo's Cake, but not the Tea that Ben paid
  // for apart.
  EXPECT_EQ(items(later), (std::vector<std::string>{"Soup", "Cake"}));
}

TEST(BillLayout, HeaderAndFooterUseTheDeploymentTexts) {
  BillFixture f;
  f.header.logoUrl = "https://cdn/logo.png";
  // The first text has a {subdomain} placeholder that the bill fills from clientSubdomain. This
  // gives the shop address in the body and its feedback path in the footer.
  f.header.texts = BillTexts{"https://{subdomain}.shop.test", "apps.test/morvane", "www.vendor.test"};
  const auto all = f.rows();
  EXPECT_EQ(between(all, 0, 3), (std::vector<std::string>{"", "[IMAGE https://cdn/logo.png]", "Morvane Central"}));
  EXPECT_TRUE(has(all, "https://central.shop.test"));
  EXPECT_TRUE(has(all, "GST / VAT / TAX No. GST-1"));
  const std::vector<std::string> footer = {"[Get 10% discount]",
                                           "On next visit any Morvane restaurant. Complete a brief survey at",
                                           "[https://central.shop.test/feedback]",
                                           "Scan the QR code",
                                           "[QR L https://central.shop.test/feedback]",
                                           "Terms and condition apply,\nValid for Dine In, take out &\nhome Delivery",
                                           "----",
                                           "[For online order and home delivery]",
                                           "Download our app from app store",
                                           "apps.test/morvane",
                                           "Scan the QR code",
                                           "[QR L https://apps.test/morvane]",
                                           "Powered by www.vendor.test"};
  // The footer is checked as the last 13 rows, so nothing may print after the "Powered by" line.
  EXPECT_EQ(between(all, all.size() - footer.size(), all.size()), footer);
}

TEST(BillLayout, AppOrderCustomerReplacesTheFirstGuest) {
  BillFixture f;
  // The app-order customer replaces the first guest's name and contact, and it adds the Address
  // row that guests never get.
  f.header.appOrderCustomer = AppOrderCustomer{"Ravi Kumar", "+91 99", "12 MG Road"};
  const auto kv = keyValues(f.rows());
  EXPECT_EQ(kv.at("Customer Name"), "Ravi Kumar");
  EXPECT_EQ(kv.at("Contact No"), "+91 99");
  EXPECT_EQ(kv.at("Address"), "12 MG Road");
}

TEST(ShiftReportLayout, RowsInOrderWithPlainOpeningCashAndPrintTime) {
  ShiftReportData d;
  d.branchName = "Central";
  d.registerName = "Front";
  d.staffName = "Mira";
  d.shiftOpened = kNow;
  // printedAt fills both the "Shift closed" row and the closing row, so making it 90 minutes later
  // keeps them apart from the opening time.
  d.printedAt = kNow + std::chrono::minutes(90);
  // Opening cash prints as a plain number, 500. Every other amount, set or not, prints with two
  // decimals, so -3 becomes -3.00.
  d.openingCash = 500;
  d.cashPayment = 1200.5;
  d.deference = -3;
  const auto all = lines(generateShiftReport(d));
  const std::vector<std::string> expected = {"",
                                             "SHIFT REPORT",
                                             "Branch : Central",
                                             "Register : Front",
                                             "Billing User : Mira",
                                             "----",
                                             "Shift opened : " + toLongDateTime(d.shiftOpened),
                                             "Shift closed : " + toLongDateTime(d.printedAt),
                                             "----",
                                             "Cash Drawer",
                                             "Opening Cash : 500",
                                             "Cash Payment : 1200.50",
                                             "Cash Refund : 0.00",
                                             "Paid In : 0.00",
                                             "Paid Out : 0.00",
                                             "Expected Cash Amount : 0.00",
                                             "Actual Cash Amount : 0.00",
                                             "Deference : -3.00",
                                             "----",
                                             "Sales Summary",
                                             "Gross sales : 0.00",
                                             "Refunds : 0.00",
                                             "Discounts : 0.00",
                                             "----",
                                             "Net sales : 0.00",
                                             "Cash : 0.00",
                                             "Card : 0.00",
                                             "Online : 0.00",
                                             "Wallet : 0.00",
                                             "----",
                                             toLongDateTime(d.printedAt)};
  EXPECT_EQ(all, expected);
  // plainNumber keeps the decimals when there are any.
  EXPECT_EQ(plainNumber(500.25), "500.25");
}

}  // namespace
}  // namespace kelvora
