// The billing screen's rules: item-code entries, the product filters, the lock, guests, line changes,
// going to payment, and the add-on groups of the add-on dialog.
#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/order/billing_rules.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

using fixtures::parseObject;

// A fixed instant, so the guest and print timestamps the helpers stamp are the same on every run.
const TimePoint kNow = *parseIso8601("2026-12-15T12:00:00.000");

// Swaps only the name, SKU and lunch flag of the pizza fixture, then serializes and re-reads it so
// the product passes through the normal reader.
ProductModel product(const std::string& name, const std::string& sku, bool lunch = true) {
  json::object m = parseObject(fixtures::kPizzaProduct);
  m["item_name"] = name;
  m["item_sku"] = sku;
  m["lunch"] = lunch;
  return fixtures::readProduct(json::serialize(m));
}

TEST(ItemCode, ACodeASpaceAndADigitNameTheProductAndItsQuantity) {
  struct Case {
    const char* text;
    std::optional<ItemCodeEntry> entry;
  };
  const Case cases[] = {
      {"abc 3", ItemCodeEntry{"abc", 3}},
      {"ABC 3", ItemCodeEntry{"abc", 3}},
      {"ab c 0", ItemCodeEntry{"ab c", 0}},
      {"ab3", std::nullopt},     // the digit must follow a space
      {"abc ", std::nullopt},    // nothing after the space yet
      {"abc 3x", std::nullopt},  // a letter at the end
      {"abc x", std::nullopt},
      {"3", std::nullopt},
      {" 3", std::nullopt},  // an empty code names no product
      {"", std::nullopt},
  };
  // A valid entry is a lowercased, non-empty code, which may contain inner spaces, then one space,
  // then only digits. The digits become the quantity, and 0 is accepted.
  for (const auto& c : cases) EXPECT_EQ(parseItemCode(c.text), c.entry) << c.text;
  // The SKU comparison ignores case but needs the whole SKU: "abc" does not match "AbCd".
  EXPECT_TRUE(matchesItemCode(product("Pizza", "AbC"), "abc"));
  EXPECT_FALSE(matchesItemCode(product("Pizza", "AbCd"), "abc"));
}

TEST(ProductFilter, SearchIsTrimmedAndCaseInsensitiveAndFiltersComeInOrder) {
  const ProductModel paneer = product("Paneer Tikka", "P1", true);
  const ProductModel soup = product("  Tomato Soup ", "S1", false);
  // Trimmed and lowercased, so "  PaN " becomes "pan".
  const std::string search = normalizedSearch("  PaN ");
  EXPECT_EQ(search, "pan");
  // The searchable name is passed in next to the product. The soup's name holds no "pan", so the
  // soup is hidden.
  EXPECT_TRUE(productShown(paneer, "", MenuType::ALL, searchableName(paneer), search));
  EXPECT_FALSE(productShown(soup, "", MenuType::ALL, searchableName(soup), search));
  // Meal time: only products served then.
  EXPECT_TRUE(productShown(paneer, "", MenuType::LUNCH, searchableName(paneer), ""));
  // The soup's lunch flag is false, so the LUNCH filter hides it while ALL would not.
  EXPECT_FALSE(productShown(soup, "", MenuType::LUNCH, searchableName(soup), ""));
  // Category by main_category_id.
  EXPECT_TRUE(productShown(paneer, "c-mains", MenuType::ALL, searchableName(paneer), ""));
  EXPECT_FALSE(productShown(paneer, "c-other", MenuType::ALL, searchableName(paneer), ""));
  // The search keeps spaces inside: "o s" is found in "tomato soup".
  EXPECT_TRUE(productShown(soup, "", MenuType::ALL, searchableName(soup), normalizedSearch("O S")));
}

TEST(ProductFilter, MealTimeLabels) {
  EXPECT_EQ(menuTypeButtonText(MenuType::ALL), "ALL CATEGORIES");
  EXPECT_EQ(menuTypeButtonText(MenuType::LUNCH), "LUNCH");
  EXPECT_EQ(menuTypeLabel(MenuType::BREAKFAST), "Breakfast");
}

// The fixture has two variants, so no tile price is shown. Cut to one variant with an undivided 5%
// tax, the expected 105 implies a first-variant price of 100 plus 5.
TEST(TilePrice, OnlySingleVariantProductsShowAPriceWithItemTax) {
  json::object m = parseObject(fixtures::kPizzaProduct);
  EXPECT_FALSE(tilePrice(fixtures::readProduct(json::serialize(m))));
  m["items_varient"].as_array().resize(1);
  m["tax_is_divided"] = false;
  m["tax_total_percentage"] = 5;
  const auto price = tilePrice(fixtures::readProduct(json::serialize(m)));
  ASSERT_TRUE(price);
  EXPECT_DOUBLE_EQ(*price, 105.0);
}

PosOrderModel dineIn() {
  // The order starts with a whole-table guest at index 0, and later tests count added guests after
  // it.
  return PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kNow);
}

TEST(OrderLock, UnlockingClearsThePrintedBillAndTheSplit) {
  // Printing the bill locks the order (modify is false) and stamps the print time.
  PosOrderModel o = billPrinted(dineIn(), kNow);
  EXPECT_FALSE(o.modify);
  ASSERT_TRUE(o.printBillTime);
  // A split guest is added so the test can see that unlocking removes it.
  o.splitGuestList.push_back(SplitGuestModel::create("Split Guest 1", kNow));
  EXPECT_EQ(lockQuestion(o), "Do you want to unlock modify order?");
  // Unlocking turns modify back on and also drops the print time and every split guest. The lock
  // question then reads "lock" instead of "unlock".
  const PosOrderModel unlocked = toggledLock(o);
  EXPECT_TRUE(unlocked.modify);
  EXPECT_FALSE(unlocked.printBillTime);
  EXPECT_TRUE(unlocked.splitGuestList.empty());
  EXPECT_EQ(lockQuestion(unlocked), "Do you want to lock modify order?");
}

TEST(Guests, NumberedFromTheGuestsSoFar) {
  PosOrderModel o = dineIn();
  // Only added guests are counted: the whole-table guest at index 0 is not.
  EXPECT_EQ(addedGuestCount(o), 0);
  o = withGuestAdded(o, kNow);
  o = withGuestAdded(o, kNow);
  EXPECT_EQ(addedGuestCount(o), 2);
  EXPECT_EQ(o.guestList[1].name, "Guest 1");
  EXPECT_EQ(o.guestList[2].name, "Guest 2");
  o = withGuestAdded(o, kNow);
  // Numbering continues from the count of added guests, so the third one is "Guest 3".
  EXPECT_EQ(o.guestList[3].name, "Guest 3");
  // Removing the selected guest leaves no selection naming a guest that is gone.
  o = withGuestSelected(o, o.guestList[2].localId);
  const std::string removed = o.guestList[2].localId;
  // Removing the selected guest leaves the table guest, "Guest 1" and "Guest 3", and clears
  // guestId.
  o = withoutGuest(o, removed);
  EXPECT_EQ(o.guestList.size(), 3u);
  EXPECT_FALSE(o.guestId);
  // Selecting a guest the order does not have changes nothing.
  EXPECT_EQ(withGuestSelected(o, "nobody"), o);
}

TEST(Lines, QuantityAndRemovalReachEveryCopyOfTheLine) {
  PosOrderModel o = withGuestAdded(dineIn(), kNow);
  ProductQty line = fixtures::line("p1", "v1", 2);
  // The same line, with the same id, sits in the order-level list and in both guests' lists.
  o.pds = {line};
  o.guestList[0].pds = {line, fixtures::line("p2", "v1", 1)};
  o.guestList[1].pds = {line};
  // The change is matched by line id in every list, so the other line, p2, keeps quantity 1.
  const PosOrderModel changed = withLineQuantity(o, line.id, 7);
  EXPECT_EQ(changed.pds[0].quantity, 7);
  EXPECT_EQ(changed.guestList[0].pds[0].quantity, 7);
  EXPECT_EQ(changed.guestList[0].pds[1].quantity, 1);
  EXPECT_EQ(changed.guestList[1].pds[0].quantity, 7);
  // Removal also follows the id into every list and leaves p2 with guest 0.
  const PosOrderModel removed = withoutLine(o, line.id);
  EXPECT_TRUE(removed.pds.empty());
  EXPECT_EQ(removed.guestList[0].pds.size(), 1u);
  EXPECT_TRUE(removed.guestList[1].pds.empty());
}

TEST(Payment, DropsGuestsWithoutFiredLinesAndTheSelection) {
  // The guests are the table, "Guest 1" and "Guest 2", and only "Guest 1" gets a fired line.
  PosOrderModel o = withGuestAdded(withGuestAdded(dineIn(), kNow), kNow);
  o.guestList[1].firedPds = {fixtures::line("p1", "v1", 1)};
  // Keeps only guests that have fired lines and clears the selected guest.
  const PosOrderModel paying = readyForPayment(o);
  ASSERT_EQ(paying.guestList.size(), 1u);  // the whole-table guest had nothing fired either
  EXPECT_EQ(paying.guestList[0].name, "Guest 1");
  EXPECT_FALSE(paying.guestId);
}

TEST(Customer, AskedWhenTheSelectedGuestHasNoNumber) {
  PosOrderModel o = PosOrderModel::createWithWholeTable("S2", OrderType::TAKE_OUT, kNow);
  // The take-out order's only guest has no phone number, so a customer is asked for.
  EXPECT_TRUE(asksForCustomer(o));
  // Writes the name and number onto guest 0, after which no prompt is needed.
  o = withFirstGuestCustomer(o, "Asha", "5550100100");
  EXPECT_FALSE(asksForCustomer(o));
  EXPECT_EQ(o.guestList[0].name, "Asha");
}

TEST(KotNotes, EachTileTurnsItsOwnFlag) {
  KotNotesModel n;
  for (KotNoteFlag f : kKotNoteFlags) {
    // Starting from default notes, one toggle of each listed flag turns it on.
    n = withKotNoteFlagToggled(n, f);
    EXPECT_TRUE(kotNoteFlag(n, f)) << kotNoteFlagLabel(f);
  }
  EXPECT_TRUE(n.lessSpicy && n.mediumSpicy && n.highSpicy);  // the spice flags are independent
  // A second toggle turns ForKids off and leaves the other flags, such as takeaway, as they were.
  n = withKotNoteFlagToggled(n, KotNoteFlag::ForKids);
  EXPECT_FALSE(n.forKids);
  EXPECT_TRUE(n.takeaway);
}

// Builds one add-on entry per tuple of group, maximum and id. Each entry wraps a copy of the
// cheese fixture renamed to that id, and the entry's own "_id" is "e-" plus the id.
ProductModel withAddons(std::vector<std::tuple<std::string, int, std::string>> entries) {
  json::object m = parseObject(fixtures::kPizzaProduct);
  json::array list;
  for (const auto& [group, max, id] : entries) {
    json::object addon = parseObject(fixtures::kCheese);
    addon["_id"] = id;
    addon["item_addon_name"] = id;
    list.push_back(json::object{{"_id", "e-" + id},
                                {"item_addons_group_name", group},
                                {"item_addon_maximum_select", max},
                                {"item_addons_id", addon}});
  }
  m["item_addons"] = list;
  return fixtures::readProduct(json::serialize(m));
}

TEST(AddonGroups, TheLastEntryOfAGroupDecidesItsLimits) {
  // "Toppings" shows up at entries 0 and 2. Groups keep their first-seen order, gather both
  // add-ons, and take the maximum of 2 from the later entry.
  const auto groups = buildAddonGroups(withAddons({{"Toppings", 1, "a"}, {"Sauce", 1, "b"}, {"Toppings", 2, "c"}}));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].groupName, "Toppings");
  EXPECT_EQ(groups[0].addons.size(), 2u);
  EXPECT_EQ(groups[0].maximumSelect, 2);
  // The header reports the minimum as 0 and the maximum from the last entry.
  EXPECT_EQ(groups[0].header(), "Toppings (Minimum 0 & Maximum 2)");
  EXPECT_EQ(groups[1].groupName, "Sauce");
}

TEST(AddonGroups, TheMaximumStopsFurtherTapsAndATapOnAChosenOneFreesAPlace) {
  // Three add-ons in one group with a maximum of 2.
  auto groups = buildAddonGroups(withAddons({{"Toppings", 2, "a"}, {"Toppings", 2, "b"}, {"Toppings", 2, "c"}}));
  auto& g = groups[0];
  // tap returns whether the selection changed.
  EXPECT_TRUE(g.tap(0));
  EXPECT_TRUE(g.tap(1));
  // Two are already chosen, so the third tap is refused and leaves c unselected.
  EXPECT_FALSE(g.tap(2));  // the third does nothing
  EXPECT_FALSE(g.isSelected(2));
  // A tap on a chosen add-on deselects it, which frees a place for c.
  EXPECT_TRUE(g.tap(0));  // removes a
  EXPECT_TRUE(g.tap(2));
  // The chosen add-ons come back in tap order, not list order: b, then c.
  const auto chosen = chosenAddons(groups);
  ASSERT_TRUE(chosen);
  ASSERT_EQ(chosen->size(), 2u);
  EXPECT_EQ((*chosen)[0].id(), "b");  // in the order they were tapped
  EXPECT_EQ((*chosen)[1].id(), "c");
  // Nothing chosen: the product is added without add-ons.
  auto none = buildAddonGroups(withAddons({{"Toppings", 2, "a"}}));
  // An empty selection gives an empty list, not a failure.
  ASSERT_TRUE(chosenAddons(none));
  EXPECT_TRUE(chosenAddons(none)->empty());
  // Outside the limits (a group whose maximum is 0 with one chosen by force): no result.
  auto over = buildAddonGroups(withAddons({{"Toppings", 0, "a"}}));
  // The selection is set directly, bypassing tap's limit, so the group exceeds its maximum of 0
  // and chosenAddons returns nothing.
  over[0].selected = {0};
  EXPECT_FALSE(chosenAddons(over));
}

TEST(AddonGroups, AnAddonChosenInTwoGroupsComesOnce) {
  // The same add-on id "a" is offered by two groups, and each group selects it.
  auto groups = buildAddonGroups(withAddons({{"Toppings", 1, "a"}, {"Extra", 1, "a"}}));
  groups[0].tap(0);
  groups[1].tap(0);
  const auto chosen = chosenAddons(groups);
  ASSERT_TRUE(chosen);
  // The duplicate is dropped, so the add-on appears once.
  EXPECT_EQ(chosen->size(), 1u);
}

}  // namespace
}  // namespace kelvora
