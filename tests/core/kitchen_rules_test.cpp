// The kitchen's rules without a screen: the card's notes text, the search, the short date and time,
// and the orders a line state, a completion and a course change build.
#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/order/kitchen_rules.h"

namespace kelvora {
namespace {

// A fixed local time, so every KOT and guest in these tests shares one creation time.
const TimePoint kNow = fromLocal({2026, 12, 15, 12, 0, 0});

// The notes are trimmed, and set flags are listed in this fixed order: For Kids, High Spicy,
// Medium Spicy, Less Spicy, Less Salt, Takeaway. Flags with empty notes give the brackets alone
// with no trailing space, and blank notes with no flags give nothing.
TEST(KitchenRules, TheCardNotesListTheSetFlagsInBracketsBeforeTheText) {
  struct Case {
    KotNotesModel notes;
    std::string text;
  };
  const Case cases[] = {
      {{.notes = "  no onion  "}, "no onion"},
      {{.notes = "   "}, ""},
      {{.notes = "no onion", .takeaway = true, .forKids = true}, "[For Kids, Takeaway] no onion"},
      {{.notes = "", .lessSalt = true}, "[Less Salt]"},
      {{.notes = "x",
        .takeaway = true,
        .forKids = true,
        .lessSpicy = true,
        .mediumSpicy = true,
        .highSpicy = true,
        .lessSalt = true},
       "[For Kids, High Spicy, Medium Spicy, Less Spicy, Less Salt, Takeaway] x"},
  };
  for (const Case& c : cases) EXPECT_EQ(kotCardNotes(c.notes), c.text) << c.text;
}

TEST(KitchenRules, TheSearchLooksForTheWholeTextInNameBillNumberTypeAndPlace) {
  struct Case {
    const char* name;
    const char* search;
    bool found;
  };
  // Matching ignores case and finds the search anywhere in a field, so "kot 1" also finds KOT 10
  // and KOT 11. "take out" matches the order type and "patio" matches the place despite its
  // spaces, but "out 2" spans the type and the name and finds nothing.
  const Case cases[] = {
      {"KOT 1", "kot 1", true},  {"KOT 10", "kot 1", true}, {"KOT 11", "kot 1", true},
      {"KOT 2", "kot 1", false}, {"KOT 2", "s7", true},     {"KOT 2", "take out", true},
      {"KOT 2", "patio", true},  {"KOT 2", "out 2", false}, {"KOT 2", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kotMatchesSearch(c.name, "S7", OrderType::TAKE_OUT, " Patio 4 ", c.search), c.found)
        << c.name << " / " << c.search;
  }
}

// Month and day have no leading zero, hour 0 shows as 12 AM and hour 12 as 12 PM, and minutes keep
// two digits.
TEST(KitchenRules, TheShortDateTimeIsMonthDayYearAndTwelveHourTime) {
  EXPECT_EQ(toShortDateTime(fromLocal({2024, 3, 23, 14, 5, 9})), "3/23/2024 2:05 PM");
  EXPECT_EQ(toShortDateTime(fromLocal({2026, 12, 1, 0, 7, 0})), "12/1/2026 12:07 AM");
  EXPECT_EQ(toShortDateTime(fromLocal({2026, 1, 9, 12, 0, 0})), "1/9/2026 12:00 PM");
}

// A KOT with no guest lines can be completed at once; the order-level lines do not count.
TEST(KitchenRules, AKotIsReadyWhenEveryGuestLineIsReady) {
  auto line = ProductQty::create("p", "v", "Soup", "", 1, 1, 1, true, 0, CourseType::MAIN_COURSE);
  auto guest = GuestModel::create("Whole Table", kNow, true);
  EXPECT_TRUE(kotReadyToComplete(KotModel::create("KOT 1", {line}, {guest}, kNow)));
  // With one ready line and one not ready, the KOT cannot complete until the second line is marked
  // ready too.
  guest.pds = {line.copyWith({.kotProcessType = KotProcessType::READY}), line};
  EXPECT_FALSE(kotReadyToComplete(KotModel::create("KOT 1", {}, {guest}, kNow)));
  guest.pds[1] = guest.pds[1].copyWith({.kotProcessType = KotProcessType::READY});
  EXPECT_TRUE(kotReadyToComplete(KotModel::create("KOT 1", {}, {guest}, kNow)));
}

TEST(KitchenRules, ALineStateAndACompletionChangeOnlyTheirKot) {
  auto order = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kNow);
  const auto line = ProductQty::create("p", "v", "Soup", "", 1, 1, 1, true, 0, CourseType::MAIN_COURSE);
  order.guestList[0].firedPds = {line};
  const GuestModel copy = order.guestList[0].copyWith({.pds = std::vector<ProductQty>{line}});
  order.kotList = {KotModel::create("KOT 1", {}, {copy}, kNow), KotModel::create("KOT 2", {}, {copy}, kNow)};
  // Both KOTs hold an identical line, so the KOT's localId alone decides which one changes.
  const auto changed = withKotLineState(order, order.kotList[1].localId, line.id, KotProcessType::COOKING);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->kotList[0], order.kotList[0]);
  EXPECT_EQ(changed->kotList[1].guestList[0].pds[0].kotProcessType, KotProcessType::COOKING);
  // Only the KOT's copy of the line changes; the guest's fired line in the order stays as it was.
  EXPECT_EQ(changed->guestList, order.guestList);
  // An unknown KOT id gives no order back.
  EXPECT_FALSE(withKotLineState(order, "no-such-kot", line.id, KotProcessType::READY));
  const auto done = withKotCompleted(order, order.kotList[0].localId, true);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->kotList[0].isComplete);
  EXPECT_FALSE(done->kotList[1].isComplete);
  // With true passed, the returned order is also marked paid.
  EXPECT_TRUE(done->isPaid);
}

}  // namespace
}  // namespace kelvora
