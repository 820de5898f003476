/*
 * Checks bill and KOT numbering and firing an order. formatBillNo and generateBillNo turn a serial
 * counter into bill text, and nextKotNumber weighs the KOTs stored across orders against the
 * high-water mark in SerialNumberModel. fireAll takes an order, the stored orders and that serial,
 * and returns the new KOT, the updated order and the updated serial; the caller stores these back
 * before the next fire. fireAllRefusal and billRefusal give the message that blocks each step, or
 * none.
 */
#include <gtest/gtest.h>

#include "core/models/model_reading.h"
#include "core/order/bill_number.h"
#include "core/order/kot_building.h"
#include "core/order/order_price_summary_model.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

using fixtures::line;

const auto kNow = std::chrono::system_clock::now();

// Each KOT is named by kotName from its position, starting at 1, and holds the order's guest list
// as it is.
PosOrderModel orderWithKots(int kots) {
  PosOrderModel o = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kNow);
  for (int i = 0; i < kots; ++i) o.kotList.push_back(KotModel::create(kotName(i + 1), {}, o.guestList, kNow));
  return o;
}

// Digits are grouped in threes from the right after an S prefix, and a negative number keeps its
// minus sign between the S and the digits.
TEST(BillNumber, GroupsDigitsInThrees) {
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {{1, "S1"},          {999, "S999"},        {1000, "S1,000"},
               {12345, "S12,345"}, {100000, "S100,000"}, {1234567, "S1,234,567"},
               {0, "S0"},          {-1500, "S-1,500"}};
  for (const Case& c : cases) EXPECT_EQ(formatBillNo(c.n), c.text);
}

TEST(BillNumber, IssuesTheNextNumberAndKeepsTheKotCounter) {
  // The first field is the bill counter and the second the KOT counter; three issues move the
  // first from 0 to 3 and leave the 7 untouched.
  SerialNumberModel serial{0, 7};
  std::vector<std::string> issued;
  for (int i = 0; i < 3; ++i) {
    auto next = generateBillNo(serial);
    issued.push_back(next.billNo);
    serial = next.serialNumber;
  }
  EXPECT_EQ(issued, (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_EQ(serial, (SerialNumberModel{3, 7}));
  // Issuing from 999 gives 1000, written with its comma.
  EXPECT_EQ(generateBillNo(SerialNumberModel{999, 0}).billNo, "S1,000");
}

TEST(KotNumber, CountsEveryStoredKotAndNeverRepeatsAfterARemoval) {
  std::vector<PosOrderModel> orders = {orderWithKots(2), orderWithKots(1)};
  SerialNumberModel serial;  // a terminal that has never stored a high-water mark
  // The two orders hold three KOTs and the serial records none, so the next number is 4.
  EXPECT_EQ(nextKotNumber(orders, serial), 4);

  // Firing either order creates KOT 4 and records it as the highest number issued.
  auto fired = fireAll(orders[1], orders, serial, kNow);
  EXPECT_EQ(fired.kot.name, "KOT 4");
  EXPECT_EQ(fired.serialNumber.kotCountId, 4);
  orders[1] = fired.order;
  serial = fired.serialNumber;
  EXPECT_EQ(nextKotNumber(orders, serial), 5);

  // Removing an order with KOTs lowers the count, but not the next number.
  orders.erase(orders.begin());
  // After the removal only two KOTs are stored, but the serial still holds 4, so the next KOT is 5
  // and not 3.
  EXPECT_EQ(storedKotCount(orders), 2);
  EXPECT_EQ(fireAll(orders[0], orders, serial, kNow).kot.name, "KOT 5");
  // With nothing stored and a zero serial, numbering starts at 1.
  EXPECT_EQ(nextKotNumber({}, SerialNumberModel{}), 1);
}

TEST(FireAll, MovesUnfiredLinesIntoFiredLinesAndRecordsTheKot) {
  PosOrderModel o = PosOrderModel::createWithWholeTable("S9", OrderType::DINE_IN, kNow);
  o.discount = DiscountModel{"d", "Staff", true, 5};
  GuestModel g1 = GuestModel::create("Guest 1", kNow);
  ProductQty firedA = line("a", "v", 2);
  firedA.kotProcessType = KotProcessType::READY;
  g1.firedPds = {firedA};
  g1.pds = {line("a", "v", 1), line("b", "v", 1)};
  GuestModel g2 = GuestModel::create("Guest 2", kNow);
  g2.firedPds = {line("c", "v", 1)};
  o.guestList.push_back(g1);
  o.guestList.push_back(g2);
  // The whole-table guest made with the order sits at index 0, so Guest 1 and Guest 2 sit at 1 and
  // 2, and the whole table gets three units of d.
  o.guestList[0].pds = {line("d", "v", 3)};
  o.pds = {line("order-level", "v", 1)};
  ASSERT_EQ(fireAllRefusal(o), std::nullopt);

  const auto at = kNow + std::chrono::minutes(5);
  // The order is the only stored order and holds no KOTs, so this fire makes KOT 1.
  const FiredOrder f = fireAll(o, std::vector{o}, SerialNumberModel{}, at);

  // The KOT: order-level lines, and every guest as it was (a guest with nothing new has empty pds).
  EXPECT_EQ(f.kot.name, "KOT 1");
  EXPECT_EQ(f.kot.pds, o.pds);
  EXPECT_EQ(f.kot.guestList, o.guestList);
  EXPECT_TRUE(f.kot.guestList[2].pds.empty());
  EXPECT_FALSE(f.kot.isComplete);
  EXPECT_EQ(f.kot.createdAt, toRecordTime(at));

  // The order: nothing unfired, equal lines merged into the fired ones, the KOT appended.
  const PosOrderModel& n = f.order;
  EXPECT_FALSE(hasUnfiredLines(n));
  EXPECT_TRUE(n.pds.empty());
  const auto& fired1 = n.guestList[1].firedPds;
  ASSERT_EQ(fired1.size(), 2u);
  EXPECT_EQ(fired1[0].id, firedA.id);
  // The unfired a (1 unit) matches the fired a by product and variant and merges into it: 2 + 1
  // gives 3, keeping the fired line's id and READY state, while b has no fired match and is
  // appended.
  EXPECT_EQ(fired1[0].quantity, 3);
  EXPECT_EQ(fired1[0].kotProcessType, KotProcessType::READY);
  EXPECT_EQ(fired1[1].productId, "b");
  EXPECT_EQ(f.kot.guestList[1].pds[0].quantity, 1);  // the ticket shows only the newly fired units
  EXPECT_EQ(n.guestList[0].firedPds.size(), 1u);
  // Guest 2 had nothing unfired, so its fired lines are unchanged.
  EXPECT_EQ(n.guestList[2].firedPds, g2.firedPds);
  ASSERT_EQ(n.kotList.size(), 1u);
  EXPECT_EQ(n.kotList[0], f.kot);
  EXPECT_EQ(n.kotTime, toRecordTime(at));
  // Everything else is kept: discount, selection, identity.
  EXPECT_EQ(n.discount, o.discount);
  EXPECT_EQ(n.guestId, o.guestId);
  EXPECT_EQ(n.localId, o.localId);
  // The fired lines are now billed.
  EXPECT_EQ(OrderPriceSummaryModel::fromOrder(n, {}).totalItems, 4);
  // The order reads back the same after a store.
  EXPECT_EQ(PosOrderModel::fromMap(n.toMap()).value(), n);
}

TEST(FireAll, ReadinessChecks) {
  PosOrderModel o = PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, kNow);
  // An order with no lines anywhere can be neither fired nor billed, and the two refusals use
  // different messages.
  EXPECT_EQ(fireAllRefusal(o), "Please add Item to guest or table");
  EXPECT_EQ(billRefusal(o), "Your KOT is empty");
  o.guestList[0].pds = {line("a", "v", 1)};
  EXPECT_EQ(fireAllRefusal(o), std::nullopt);
  EXPECT_EQ(billRefusal(o), "Please Fire All KOT");
  // fireAll still fires with no stored orders; afterwards nothing is unfired and billing is
  // allowed.
  o = fireAll(o, {}, SerialNumberModel{}, kNow).order;
  EXPECT_EQ(billRefusal(o), std::nullopt);
  // A new order-level line blocks billing again, just as a guest line does.
  o.pds = {line("b", "v", 1)};
  EXPECT_EQ(billRefusal(o), "Please Fire All KOT");
}

// The ticket text differs from the card notes. It lists flags in its own order and spellings with
// ", " after each one, and keeps the notes untrimmed once any flag is set. With no flag it gives
// the notes alone, or empty text when they are blank.
TEST(KotNoteText, FlagsReadInTicketOrder) {
  struct Case {
    KotNotesModel notes;
    const char* text;
  } cases[] = {
      {{.notes = "no onion", .takeaway = true, .lessSalt = true}, "NOTES : no onion - (Takeaway, Less salt, )"},
      {{.notes = "", .takeaway = true, .lessSalt = true}, "NOTES :  - (Takeaway, Less salt, )"},
      {{.notes = "no onion"}, "no onion"},
      {{.notes = "   "}, ""},
      {{.notes = "x", .forKids = true}, "NOTES : x - (For kids, )"},
      {{.notes = "all",
        .takeaway = true,
        .forKids = true,
        .lessSpicy = true,
        .mediumSpicy = true,
        .highSpicy = true,
        .lessSalt = true},
       "NOTES : all - (Takeaway, Less_spicy, Medium spicy, High spicy, For kids, Less salt, )"},
      {{.notes = " a ", .mediumSpicy = true}, "NOTES :  a  - (Medium spicy, )"},
  };
  for (const Case& c : cases) EXPECT_EQ(getKotNoteText(c.notes), c.text);
}

}  // namespace
}  // namespace kelvora
