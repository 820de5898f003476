// Moving, combining and handing over between orders, and the entire and per-guest bills, as rules on
// order records.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/order/kot_building.h"
#include "core/order/order_price_summary_model.h"
#include "core/order/payment_rules.h"
#include "core/order/table_moves.h"

namespace kelvora {
namespace {

// Every time in these tests is an offset from this one instant, so assertions can compare ticket
// times against at(n) exactly.
const TimePoint kT0 = parseIso8601("2026-12-14T19:00:00.000").value();

// For example at(5) is five minutes after kT0 and is KOT 1's time on table A, while at(20) is KOT
// 3's.
TimePoint at(int minutes) {
  return kT0 + std::chrono::minutes(minutes);
}

// The product id and name are the same text, the variant id is that text plus "-v", and the MRP
// equals the price. For example line("l-pizza", "Pizza", 200, 2) is worth 400 in the sub-totals
// below, and kotQuantity finds it by "Pizza".
ProductQty line(std::string id, std::string product, double price, int64_t qty) {
  ProductQty l;
  l.id = std::move(id);
  l.productId = product;
  l.variantId = product + "-v";
  l.productName = std::move(product);
  l.price = price;
  l.mrp = price;
  l.quantity = qty;
  return l;
}

// The fixed localId lets tests name this guest in a TransferChoice and compare ids after a move.
GuestModel guest(std::string id, std::string name, bool whole = false) {
  GuestModel g = GuestModel::create(std::move(name), kT0, whole);
  g.localId = std::move(id);
  return g;
}

// Fires the guests' unfired lines as KOT `name` at `when`, as firing records them.
void fire(PosOrderModel& o, const std::string& name, TimePoint when) {
  // The ticket is built from the guest list before the loop below clears each pds. Its records
  // therefore show exactly the lines this round fires.
  KotModel k = KotModel::create(name, {}, o.guestList, when);
  // The "k-" prefix gives each ticket a recognisable id, so a test can tell a split copy of a
  // ticket from the one it left.
  k.localId = "k-" + name;
  for (auto& g : o.guestList) {
    for (const auto& l : g.pds) {
      // Fired lines merge by product id: a second pizza round adds to the first fired pizza's
      // quantity. A test that needs two pizza lines must push to firedPds by hand.
      auto same = std::ranges::find_if(g.firedPds, [&](const ProductQty& f) { return f.productId == l.productId; });
      if (same != g.firedPds.end())
        same->quantity += l.quantity;
      else
        g.firedPds.push_back(l);
    }
    // Emptying pds is what marks the lines fired, so any line still in pds is unfired.
    g.pds.clear();
  }
  o.kotList.push_back(std::move(k));
  // The order's kotTime follows the latest firing.
  o.kotTime = when;
}

// Table A: whole table with soup, Guest 1 with pizza; both fired as KOT 1, then a tea as KOT 3.
PosOrderModel tableA() {
  // The order starts with its whole-table guest at index 0, which is why guestList[0] is the whole
  // table throughout.
  PosOrderModel o = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kT0);
  o.localId = "order-a";
  o.guestList[0].localId = "a-whole";
  // guestId is the selected guest; tests read it back to see where the selection falls after a
  // move.
  o.guestId = "a-whole";
  o.guestList[0].pds = {line("l-soup", "Soup", 80, 1)};
  GuestModel g1 = guest("a-g1", "Guest 1");
  g1.pds = {line("l-pizza", "Pizza", 200, 2)};
  o.guestList.push_back(g1);
  // KOT 1 at minute 5 holds the soup (80) and the two pizzas (400). The tea (20) fired after it
  // brings the table's fired total to 500.
  fire(o, "KOT 1", at(5));
  // The tea is Guest 1's only line in KOT 3, and the numbering skips 2, which is table B's ticket.
  // Combining therefore interleaves the two tables' tickets.
  o.guestList[1].pds = {line("l-tea", "Tea", 20, 1)};
  fire(o, "KOT 3", at(20));
  return o;
}

// Table B: whole table with a burger (KOT 2) and an unfired cola; Guest 1 with cash on account.
PosOrderModel tableB() {
  // The burger (150) and fries (60) are fired as KOT 2 at minute 10. The cola (30) is left
  // unfired, so it is missing from every sub-total below.
  PosOrderModel o = PosOrderModel::createWithWholeTable("S2", OrderType::DINE_IN, kT0);
  o.localId = "order-b";
  o.guestList[0].localId = "b-whole";
  o.guestId = "b-whole";
  o.guestList[0].pds = {line("l-burger", "Burger", 150, 1)};
  GuestModel g1 = guest("b-g1", "Guest 1");
  g1.pds = {line("l-fries", "Fries", 60, 1)};
  o.guestList.push_back(g1);
  fire(o, "KOT 2", at(10));
  o.guestList[0].pds = {line("l-cola", "Cola", 30, 1)};
  o.guestList[1].cash = 50;
  return o;
}

std::vector<std::string> kotNames(const PosOrderModel& o) {
  std::vector<std::string> out;
  for (const auto& k : o.kotList) out.push_back(k.name);
  return out;
}

std::vector<std::string> guestNames(const PosOrderModel& o) {
  std::vector<std::string> out;
  for (const auto& g : o.guestList) out.push_back(g.name);
  return out;
}

// The count sums quantities over every ticket record, not over the guests' lines. It shows which
// tickets a moved line's records ended up on.
int64_t kotQuantity(const PosOrderModel& o, std::string_view product) {
  int64_t n = 0;
  for (const auto& k : o.kotList)
    for (const auto& g : k.guestList)
      for (const auto& l : g.pds)
        if (l.productId == product) n += l.quantity;
  return n;
}

TEST(TableMoves, OnlyADineInOrderMoves) {
  // An empty result means the move is allowed; a refusal is a message shown as is.
  EXPECT_FALSE(moveRefusal(tableA()));
  auto takeOut = PosOrderModel::createWithWholeTable("S9", OrderType::TAKE_OUT, kT0);
  EXPECT_EQ(moveRefusal(takeOut), "Only a dine-in order can move to another table");
}

TEST(TableMoves, CombineRefusals) {
  // Each copy of table B changes one thing, so each case in the list below checks one refusal.
  const auto a = tableA();
  auto paid = tableB();
  paid.isPaid = true;
  auto locked = tableB();
  locked.modify = false;
  auto takeOut = tableB();
  takeOut.orderType = OrderType::TAKE_OUT;
  auto guestPaid = tableB();
  guestPaid.guestList[1].isPaid = true;
  struct Case {
    const char* what;
    PosOrderModel into, from;
    std::optional<std::string> refusal;
  };
  // Paid and locked are refused whichever side of the combine they are on.
  const Case cases[] = {
      {"two open tables", a, tableB(), std::nullopt},
      {"same order", a, a, "Choose another table to combine with"},
      {"other paid", a, paid, "A paid order cannot be changed"},
      {"this paid", paid, a, "A paid order cannot be changed"},
      {"other locked", a, locked, "Please unlock modify order and try again"},
      {"this locked", locked, a, "Please unlock modify order and try again"},
      {"not dine-in", a, takeOut, "Only dine-in orders can be combined"},
      {"a guest paid its share", a, guestPaid,
       "A guest has already paid a share of this bill: its lines can no longer move"},
  };
  // Streaming the case name makes a failure say which case broke.
  for (const auto& c : cases) EXPECT_EQ(combineRefusal(c.into, c.from), c.refusal) << c.what;
}

TEST(TableMoves, CombiningBringsGuestsLinesKotsAndTendersWithoutRenumbering) {
  const auto a = tableA();
  const auto b = tableB();
  // B is combined into A. The last argument is the guest name given to B's whole table when it
  // still holds lines.
  const auto c = combinedOrder(a, b, "Hall 5");
  // The combined order keeps A's identity and seat code.
  EXPECT_EQ(c.localId, "order-a");
  EXPECT_EQ(c.countId, "S1");
  // B's whole table held a burger and a cola: it joins as a guest named after its table.
  EXPECT_EQ(guestNames(c), (std::vector<std::string>{"Whole Table", "Guest 1", "Hall 5", "Guest 1"}));
  EXPECT_EQ(std::ranges::count_if(c.guestList, [](const GuestModel& g) { return g.isWholeTable; }), 1);
  // B's whole table keeps its localId but stops being a whole table, as the count above shows.
  EXPECT_EQ(c.guestList[2].localId, "b-whole");
  EXPECT_EQ(c.guestList[2].pds.size(), 1u);  // the unfired cola stays unfired
  // A guest's tender travels with the guest.
  EXPECT_EQ(c.guestList[3].cash, 50);
  // KOTs keep their names, oldest first.
  EXPECT_EQ(kotNames(c), (std::vector<std::string>{"KOT 1", "KOT 2", "KOT 3"}));
  // The combined kotTime is the later of the two tables' times, 20 over 10.
  EXPECT_EQ(c.kotTime, at(20));
  // Within the tickets too, B's whole-table records are no longer flagged as whole table.
  for (const auto& k : c.kotList)
    for (const auto& g : k.guestList) EXPECT_FALSE(g.isWholeTable && g.localId == "b-whole");
  EXPECT_EQ(c.guestId, "a-whole");
  // Everything billed before is billed after.
  auto whole = c.copyWith({.guestId = std::optional<std::string>("a-whole")});
  // The selected whole table bills everyone: 80 + 400 + 20 + 150 + 60 = 710. B's unfired cola is
  // not counted.
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::fromOrder(whole, {}).subTotal, 80 + 400 + 20 + 150 + 60);
}

TEST(TableMoves, AnEmptyWholeTableIsLeftBehindAndChargesAreNotDoubled) {
  auto a = tableA();
  auto b = tableB();
  b.guestList[0].firedPds.clear();
  b.guestList[0].pds.clear();
  // Index 0 of each ticket's guest list is B's whole-table record, so B's whole table ends with no
  // lines anywhere.
  for (auto& k : b.kotList) k.guestList[0].pds.clear();
  const OtherChargeModel packing{"oc-1", "Packing", 10};
  // The packing charge with id oc-1 is on both orders. The combined order lists it once, followed
  // by B's corkage.
  a.otherCharges = {packing};
  b.otherCharges = {packing, OtherChargeModel{"oc-2", "Corkage", 50}};
  b.discount = DiscountModel{"d-1", "Staff", false, 10};
  const auto c = combinedOrder(a, b, "Hall 5");
  // An emptied whole table does not join as a "Hall 5" guest.
  EXPECT_EQ(guestNames(c), (std::vector<std::string>{"Whole Table", "Guest 1", "Guest 1"}));
  ASSERT_EQ(c.otherCharges.size(), 2u);
  EXPECT_EQ(c.otherCharges[1].id, "oc-2");
  ASSERT_TRUE(c.discount);  // A had none: B's applies
  EXPECT_EQ(c.discount->id, "d-1");
  for (const auto& k : c.kotList)
    for (const auto& g : k.guestList) EXPECT_NE(g.localId, "b-whole");
}

TEST(TableMoves, TransferRefusals) {
  const auto a = tableA();
  auto paidGuest = tableA();
  paidGuest.guestList[1].isPaid = true;
  auto locked = tableB();
  locked.modify = false;
  auto guestPaidB = tableB();
  guestPaidB.guestList[1].isPaid = true;
  // A TransferChoice takes whole guests by id, or single lines as guest id and line id pairs. This
  // one picks Guest 1's pizza.
  const TransferChoice pizza{{}, {{"a-g1", "l-pizza"}}};
  struct Case {
    const char* what;
    PosOrderModel from, into;
    TransferChoice choice;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"a line", a, tableB(), pizza, std::nullopt},
      {"same order", a, a, pizza, "Choose another order or a free table"},
      {"paid guest's line", paidGuest, tableB(), pizza, "Paid lines cannot be transferred"},
      {"paid guest", paidGuest, tableB(), {{"a-g1"}, {}}, "Paid lines cannot be transferred"},
      {"locked receiver", a, locked, pizza, "Please unlock modify order and try again"},
      {"nothing chosen", a, tableB(), {}, "Choose the guests or lines to transfer"},
      {"gone line", a, tableB(), {{}, {{"a-g1", "l-nope"}}}, "The chosen line is no longer on this order"},
      {"another guest paid its share",
       paidGuest,
       tableB(),
       {{}, {{"a-whole", "l-soup"}}},
       "A guest has already paid a share of this bill: its lines can no longer move"},
      {"the receiver's guest paid its share", a, guestPaidB, pizza,
       "A guest has already paid a share of this bill: its lines can no longer move"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(transferRefusal(c.from, c.into, c.choice), c.refusal) << c.what;
    // transferLines succeeds exactly when transferRefusal gives nothing, so the two must stay in
    // step.
    EXPECT_EQ(transferLines(c.from, c.into, c.choice, at(30)).has_value(), !c.refusal) << c.what;
  }
}

// The same dish fired in two rounds at two prices is two lines: moving one takes only its own records.
TEST(TableMoves, OfADishFiredAtTwoPricesOnlyTheMovedRoundsRecordsFollow) {
  auto a = tableA();
  const ProductQty dearer = line("l-pizza-2", "Pizza", 220, 1);
  // KOT 4 is built by hand so it holds only the dearer pizza, with its own line id, rather than
  // merging with the first round.
  KotModel k = KotModel::create("KOT 4", {}, {}, at(25));
  k.localId = "k-KOT 4";
  GuestModel copy = a.guestList[1];
  copy.firedPds.clear();
  copy.pds = {dearer};
  k.guestList = {copy};
  a.kotList.push_back(k);
  a.guestList[1].firedPds.push_back(dearer);
  const auto moved = transferLines(a, tableB(), {{}, {{"a-g1", "l-pizza-2"}}}, at(30));
  ASSERT_TRUE(moved);
  // The records follow by line id: A keeps KOT 1's two pizzas, and only KOT 4's single pizza
  // moves.
  EXPECT_EQ(kotQuantity(moved->from, "Pizza"), 2);
  EXPECT_EQ(kotQuantity(moved->into, "Pizza"), 1);
}

TEST(TableMoves, AFiredLineTakesItsKotRecordsUnderTheSameKotName) {
  const auto moved = transferLines(tableA(), tableB(), {{}, {{"a-g1", "l-pizza"}}}, at(30));
  ASSERT_TRUE(moved);
  const auto& from = moved->from;
  const auto& into = moved->into;
  EXPECT_TRUE(std::ranges::none_of(from.guestList[1].firedPds, [](auto& l) { return l.id == "l-pizza"; }));
  EXPECT_EQ(kotQuantity(from, "Pizza"), 0);
  EXPECT_EQ(kotQuantity(into, "Pizza"), 2);
  // KOT 1 is on both: the soup stays on A, the pizza went to B under the same name and time.
  EXPECT_EQ(kotNames(from), (std::vector<std::string>{"KOT 1", "KOT 3"}));
  // The copy of KOT 1 sorts before B's KOT 2 by its time, 5 before 10.
  EXPECT_EQ(kotNames(into), (std::vector<std::string>{"KOT 1", "KOT 2"}));
  EXPECT_EQ(into.kotList[0].createdAt, at(5));
  EXPECT_NE(into.kotList[0].localId, from.kotList[0].localId);
  EXPECT_EQ(into.guestList[0].firedPds.back().id, "l-pizza");  // to B's whole table
  // Nothing billed is lost or doubled.
  auto billA = from.copyWith({.guestId = std::optional<std::string>("a-whole")});
  auto billB = into.copyWith({.guestId = std::optional<std::string>("b-whole")});
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::fromOrder(billA, {}).subTotal, 80 + 20);
  // A is left with 80 + 20 = 100. B bills 150 + 60 + 400 = 610, again without the unfired cola.
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::fromOrder(billB, {}).subTotal, 150 + 60 + 400);
}

TEST(TableMoves, AWholeGuestMovesWithItsTendersAndAnEmptiedKotLeaves) {
  auto a = tableA();
  a.guestList[1].cash = 25;
  // Guest 1 is selected, so moving it away must move the selection.
  a.guestId = "a-g1";
  const auto moved = transferLines(a, tableB(), {{"a-g1"}, {}}, at(30));
  ASSERT_TRUE(moved);
  EXPECT_EQ(guestNames(moved->from), (std::vector<std::string>{"Whole Table"}));
  EXPECT_EQ(moved->from.guestId, "a-whole");                              // the selection falls back to the table
  EXPECT_EQ(kotNames(moved->from), (std::vector<std::string>{"KOT 1"}));  // KOT 3 held only the tea
  // Guest 1's pizza brings a copy of KOT 1 to B, and its tea brings KOT 3 whole.
  EXPECT_EQ(kotNames(moved->into), (std::vector<std::string>{"KOT 1", "KOT 2", "KOT 3"}));
  ASSERT_EQ(moved->into.guestList.size(), 3u);
  EXPECT_EQ(moved->into.guestList[2].localId, "a-g1");
  EXPECT_EQ(moved->into.guestList[2].cash, 25);
  // B's kotTime rises to minute 20 from the KOT 3 it received.
  EXPECT_EQ(moved->into.kotTime, at(20));
  // The KOT count over both orders grows only by the split ticket.
  EXPECT_EQ(moved->from.kotList.size() + moved->into.kotList.size(), 4u);
}

TEST(TableMoves, TransferToANewTableAndBackJoinsTheSameTicket) {
  const auto fresh = [] {
    auto o = PosOrderModel::createWithWholeTable("S3", OrderType::DINE_IN, at(30));
    o.localId = "order-c";
    return o;
  }();
  // Taking A's whole table moves its soup into the new table's own whole table. It does not add a
  // second whole-table guest.
  auto there = transferLines(tableA(), fresh, {{"a-whole"}, {}}, at(30));  // the whole table's lines
  ASSERT_TRUE(there);
  EXPECT_EQ(guestNames(there->into), (std::vector<std::string>{"Whole Table"}));
  EXPECT_EQ(there->into.guestList[0].firedPds.size(), 1u);
  // Sending the soup back by line id returns it to table A.
  auto back = transferLines(there->into, there->from, {{}, {{there->into.guestList[0].localId, "l-soup"}}}, at(31));
  ASSERT_TRUE(back);
  // The soup's record rejoins A's existing KOT 1 instead of making a new ticket.
  EXPECT_EQ(kotNames(back->into), (std::vector<std::string>{"KOT 1", "KOT 3"}));
  EXPECT_EQ(kotQuantity(back->into, "Soup"), 1);
  EXPECT_TRUE(back->from.kotList.empty());
  // With no tickets left, the emptied table's kotTime is cleared.
  EXPECT_FALSE(back->from.kotTime);
}

TEST(TableMoves, UnfiredLinesStayUnfired) {
  // An unfired line moves as an unfired line and creates no ticket on the receiver.
  const auto moved = transferLines(tableB(), tableA(), {{}, {{"b-whole", "l-cola"}}}, at(30));
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved->from.guestList[0].pds.empty());
  ASSERT_EQ(moved->into.guestList[0].pds.size(), 1u);
  EXPECT_EQ(moved->into.guestList[0].pds[0].id, "l-cola");
  EXPECT_EQ(kotNames(moved->into), (std::vector<std::string>{"KOT 1", "KOT 3"}));
}

// Unfired lines of a course held on their order stay held wherever they go (the next Fire All leaves
// them for their own firing); combining keeps both tables' holds.
TEST(TableMoves, HeldCoursesStayHeldWithTheirLines) {
  auto b = tableB();  // the unfired cola on B's whole table is a main course
  b.guestList[0].pds[0].course = CourseType::MAIN_COURSE;
  b.heldCourses = {CourseType::MAIN_COURSE};
  auto a = tableA();
  a.heldCourses = {CourseType::DESERT};
  const auto combined = combinedOrder(a, b, "Hall 5");
  // The combined holds list A's holds first, then B's.
  EXPECT_EQ(combined.heldCourses, (std::vector<CourseType>{CourseType::DESERT, CourseType::MAIN_COURSE}));

  const auto single = transferLines(b, tableA(), {{}, {{"b-whole", "l-cola"}}}, at(30));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->into.heldCourses, (std::vector<CourseType>{CourseType::MAIN_COURSE}));
  // Nothing can be fired on A: its other lines were fired already, and the cola arrived held.
  EXPECT_FALSE(hasLinesToFire(single->into)) << "only the held cola is unfired there";

  auto g = b;
  g.guestList[1].pds = {line("l-cake", "Cake", 90, 1)};
  g.guestList[1].pds[0].course = CourseType::MAIN_COURSE;
  // Moving a whole guest carries the hold of its held main-course cake.
  const auto guest = transferLines(g, tableA(), {{"b-g1"}, {}}, at(30));
  ASSERT_TRUE(guest);
  EXPECT_EQ(guest->into.heldCourses, (std::vector<CourseType>{CourseType::MAIN_COURSE}));

  // A course that is not held is not held on arrival either.
  b.heldCourses.clear();
  const auto free = transferLines(b, tableA(), {{}, {{"b-whole", "l-cola"}}}, at(30));
  ASSERT_TRUE(free);
  EXPECT_TRUE(free->into.heldCourses.empty());
}

TEST(TableMoves, TheEntireBillCountsEveryGuestAndEveryTender) {
  auto a = tableA();
  // Guest 1 has paid 420 in cash and the whole table 30 by card, so the entire bill owes 500 − 450
  // = 50.
  a.guestList[1].isPaid = true;
  a.guestList[1].cash = 420;
  a.guestList[0].cardPayment = CardPaymentModel{"t-1", 30};
  const auto bill = entireBillOrder(a);
  const auto summary = OrderPriceSummaryModel::fromOrder(bill, {});
  EXPECT_DOUBLE_EQ(summary.subTotal, 80 + 400 + 20);
  EXPECT_DOUBLE_EQ(summary.cash, 420);
  EXPECT_DOUBLE_EQ(summary.card, 30);
  EXPECT_DOUBLE_EQ(summary.balance, 500 - 450);
  // The entire bill keeps every ticket unchanged.
  EXPECT_EQ(bill.kotList, a.kotList);  // the item table still lists every ticket
  EXPECT_EQ(bill.guestList[0].name, "Whole Table");
}

TEST(TableMoves, AGuestBillHoldsOnlyThatGuest) {
  auto a = tableA();
  a.guestList[1].cash = 100;
  const auto ids = guestsWithBills(a);
  // Each guest with billed lines is listed in guest-list order.
  EXPECT_EQ(ids, (std::vector<std::string>{"a-whole", "a-g1"}));
  const auto g1 = guestBillOrder(a, "a-g1");
  ASSERT_TRUE(g1);
  // Guest 1's bill keeps KOT 1 and KOT 3 but drops the soup's records from KOT 1.
  EXPECT_EQ(kotNames(*g1), (std::vector<std::string>{"KOT 1", "KOT 3"}));
  EXPECT_EQ(kotQuantity(*g1, "Soup"), 0);
  const auto s1 = OrderPriceSummaryModel::fromOrder(*g1, {});
  EXPECT_DOUBLE_EQ(s1.subTotal, 400 + 20);
  EXPECT_DOUBLE_EQ(s1.cash, 100);
  const auto whole = guestBillOrder(a, "a-whole");
  ASSERT_TRUE(whole);
  // The whole table's bill has only KOT 1, because KOT 3 held only Guest 1's tea.
  EXPECT_EQ(kotNames(*whole), (std::vector<std::string>{"KOT 1"}));
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::fromOrder(*whole, {}).subTotal, 80);
  // An unknown guest id gives no bill.
  EXPECT_FALSE(guestBillOrder(a, "nobody"));

  // An order-wide charge is shared between the guests' bills, not charged on each.
  a.otherCharges = {OtherChargeModel::create("Corkage", 50)};
  const auto g1Charged = OrderPriceSummaryModel::fromOrder(*guestBillOrder(a, "a-g1"), {});
  const auto wholeCharged = OrderPriceSummaryModel::fromOrder(*guestBillOrder(a, "a-whole"), {});
  // The share follows each guest's part of the 500 sub-total: Guest 1 pays 50 × 420 / 500 = 42,
  // and the whole table pays the other 8.
  EXPECT_DOUBLE_EQ(g1Charged.otherChargeTotal, 50.0 * 420 / 500);
  EXPECT_DOUBLE_EQ(g1Charged.otherChargeTotal + wholeCharged.otherChargeTotal, 50);
  // So is a flat service tax.
  const std::vector taxes{ServiceTaxModel{"Service", "GST", 0, false, 0, 0, "dine_in", true, 10}};
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::fromOrder(*guestBillOrder(a, "a-g1"), taxes).serviceTaxAmount,
                   10.0 * 420 / 500);
}

// After "send items to whole table" the tickets still carry the lines under the guest who ordered them;
// the whole table's bill lists every line it is billed for, so its rows add up to its sub-total.
TEST(TableMoves, AGuestBillAfterLinesWereSentToTheWholeTableListsWhatItBills) {
  const auto a = sendItemsToWholeTable(tableA(), "a-g1");
  // After Guest 1's lines are sent to the whole table, Guest 1 has no bill of its own.
  EXPECT_EQ(guestsWithBills(a), (std::vector<std::string>{"a-whole"}));
  const auto whole = guestBillOrder(a, "a-whole");
  ASSERT_TRUE(whole);
  EXPECT_EQ(kotNames(*whole), (std::vector<std::string>{"KOT 1", "KOT 3"}));
  EXPECT_EQ(kotQuantity(*whole, "Soup"), 1);
  EXPECT_EQ(kotQuantity(*whole, "Pizza"), 2);
  EXPECT_EQ(kotQuantity(*whole, "Tea"), 1);
  // The whole table's rows add up to 80 + 400 + 20 = 500, matching its sub-total.
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::fromOrder(*whole, {}).subTotal, 80 + 400 + 20);
}

}  // namespace
}  // namespace kelvora
