/*
 * Tests how catalogue picks become order lines: `isSamePQ` decides when two lines are the same
 * item, `joinProductQtyList` merges one list of lines into another, `addItemToBilling` builds a
 * line and adds it to the selected guest or gives an `AddItemRefusal`, and `readQtyText` reads the
 * typed quantity. The fixture builds an order with a whole-table guest and a second guest, and two
 * products from one fixture JSON. Add-on dialogs are stood in for by choosers that return a fixed
 * answer and count how often they were asked.
 */
#include <gtest/gtest.h>

#include "core/order/add_item_to_billing.h"
#include "core/order/product_qty_merge.h"
#include "core/order/select_qty.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

using fixtures::addon;
using fixtures::line;

// Read once, so the order, its guests and every test share one creation time.
const auto kNow = std::chrono::system_clock::now();

// Each case is checked both ways round, so the comparison must also be symmetric.
TEST(IsSamePQ, ComparesProductVariantAndAddonsAsAMultiset) {
  const AddonsModel a = addon("a", 10), b = addon("b", 20);
  struct Case {
    ProductQty x, y;
    bool same;
  } cases[] = {
      {line("p", "v", 1), line("p", "v", 5, 999, 9), true},  // quantity, price, tax not compared
      {line("p", "v", 1), line("p", "w", 1), false},
      {line("p", "v", 1), line("q", "v", 1), false},
      {line("p", "v", 1, 0, 0, {a, b}), line("p", "v", 1, 0, 0, {b, a}), true},
      {line("p", "v", 1, 0, 0, {a}), line("p", "v", 1, 0, 0, {a, a}), false},
      {line("p", "v", 1, 0, 0, {a, a, b}), line("p", "v", 1, 0, 0, {a, b, b}), false},
      {line("p", "v", 1, 0, 0, {a}), line("p", "v", 1), false},
      // The product and variant ids are not mixed with add-on ids.
      {line("a", "v", 1, 0, 0, {addon("p", 0)}), line("p", "v", 1, 0, 0, {addon("a", 0)}), false},
  };
  // The add-on lists must hold the same entries the same number of times: {a} against {a, a}
  // differs, while {a, b} against {b, a} matches.
  for (const Case& c : cases) {
    EXPECT_EQ(isSamePQ(c.x, c.y), c.same);
    EXPECT_EQ(isSamePQ(c.y, c.x), c.same);
  }
  // Course, kitchen state and kitchen notes are also left out of the comparison, so a fired or
  // annotated line still matches a fresh one.
  ProductQty other = line("p", "v", 1);
  other.course = CourseType::DESERT;
  other.kotProcessType = KotProcessType::READY;
  other.kotNotes.notes = "x";
  EXPECT_TRUE(isSamePQ(line("p", "v", 1), other));
}

TEST(JoinProductQtyList, MergesEachLineOnceAndAppendsTheRest) {
  // The merged line keeps the `into` line's id and kitchen state and adds the quantities: 2 + 1
  // gives 3.
  ProductQty a2 = line("a", "v", 2);
  a2.kotProcessType = KotProcessType::COOKING;
  const ProductQty a1 = line("a", "v", 1), b1 = line("b", "v", 1), a4 = line("a", "v", 4);

  auto joined = joinProductQtyList({a2}, {a1, b1});
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0].id, a2.id);
  EXPECT_EQ(joined[0].quantity, 3);
  EXPECT_EQ(joined[0].kotProcessType, KotProcessType::COOKING);
  EXPECT_EQ(joined[1], b1);

  // Quantities saturate rather than wrap: INT64_MAX + 1 stays INT64_MAX, and -5 + INT64_MIN stays
  // INT64_MIN.
  EXPECT_EQ(joinProductQtyList({line("a", "v", INT64_MAX)}, {a1})[0].quantity, INT64_MAX);
  EXPECT_EQ(addQuantities(-5, INT64_MIN), INT64_MIN);
  EXPECT_EQ(joinProductQtyList({}, {a1}), std::vector<ProductQty>{a1});
  EXPECT_EQ(joinProductQtyList({a1}, {}), std::vector<ProductQty>{a1});

  // A line fired again at a new catalogue price stays a line of its own, so each round is billed at its price.
  const ProductQty dearer = line("a", "v", 1, 120);
  // `isSamePQ` ignores price, but the join does not: the 120 line differs from `a2` in price and
  // is appended, and `a2` keeps its quantity of 2.
  const auto repriced = joinProductQtyList({a2}, {dearer});
  ASSERT_EQ(repriced.size(), 2u);
  EXPECT_EQ(repriced[0].quantity, 2);
  EXPECT_EQ(repriced[1], dearer);

  // One line of `into` absorbs at most one line of `from`; a second match stays separate, at the end.
  joined = joinProductQtyList({a2, b1}, {a1, a4});
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[0].quantity, 3);
  EXPECT_EQ(joined[1], b1);
  EXPECT_EQ(joined[2], a4);
}

// Each test starts from a fresh order in which the last guest pushed is the one a test sees
// through `guest()`.
class AddItemToBilling : public ::testing::Test {
 protected:
  AddItemToBilling() {
    order_ = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kNow);
    GuestModel guest = GuestModel::create("Guest 1", kNow);
    order_.guestList.push_back(guest);
    // Removing the first variant and the add-ons leaves a product with one variant and no add-ons;
    // 2.5 + 2.5 makes its divided tax 5%.
    json::object plain = fixtures::parseObject(fixtures::kPizzaProduct);
    plain["item_addons"] = json::array{};
    plain["items_varient"].as_array().erase(plain["items_varient"].as_array().begin());
    plain["tax_is_divided"] = true;
    plain["tax_cgst"] = 2.5;
    plain["tax_sgst"] = 2.5;
    plain["item_cource_starter"] = true;
    plain["item_cource_desert"] = true;
    plainProduct_ = *ProductModel::fromMap(plain);
    addonProduct_ = fixtures::readProduct(fixtures::kPizzaProduct);
  }

  // A null answer stands for a dismissed dialog; `calls`, when given, counts how often the dialog
  // was shown.
  static AddonChooser choose(std::optional<std::vector<AddonsModel>> answer, int* calls = nullptr) {
    return [answer, calls](const ProductModel&) {
      if (calls != nullptr) ++*calls;
      return answer;
    };
  }

  PosOrderModel order_;
  ProductModel plainProduct_;  // one variant, no add-ons, divided 5% tax, starter and dessert
  ProductModel addonProduct_;  // two variants, add-on entries, 5% undivided tax, main course
};

TEST_F(AddItemToBilling, BuildsTheLineFromTheCatalogue) {
  // A product with no add-ons needs no chooser, so null is passed.
  auto next = addItemToBilling(order_, plainProduct_, 3, plainProduct_.variants[0], nullptr);
  ASSERT_TRUE(next);
  const auto& pds = next->guest()->pds;
  ASSERT_EQ(pds.size(), 1u);
  const ProductQty& q = pds[0];
  EXPECT_EQ(q.productId, "p-pizza");
  EXPECT_EQ(q.productName, "Pizza");
  EXPECT_EQ(q.variantId, "v-large");
  // With only one variant the line gets no variant name; the two-variant product below gets
  // "Large".
  EXPECT_EQ(q.variantName, "");  // single variant
  EXPECT_EQ(q.price, 200);
  EXPECT_EQ(q.mrp, 200);
  // 5% of the 200 price is 10, so tax is held per unit even though the quantity is 3.
  EXPECT_DOUBLE_EQ(q.tax, 10);
  EXPECT_EQ(q.quantity, 3);
  EXPECT_TRUE(q.isVeg);
  EXPECT_EQ(q.course, CourseType::STARTER);
  EXPECT_EQ(q.kotProcessType, KotProcessType::NONE);
  EXPECT_EQ(q.kotNotes, KotNotesModel{});
  // Each new line gets a fresh 36-character id.
  EXPECT_EQ(q.id.size(), 36u);
  // Only the selected guest's unfired lines change.
  PosOrderModel expected = order_;
  expected.guestList[0].pds = pds;
  EXPECT_EQ(*next, expected);

  const AddonsModel cheese = *addonProduct_.addons[0].addon;
  next = addItemToBilling(order_, addonProduct_, 1, addonProduct_.variants[1], choose(std::vector{cheese}));
  ASSERT_TRUE(next);
  const ProductQty& withAddon = next->guest()->pds[0];
  EXPECT_EQ(withAddon.variantName, "Large");
  EXPECT_EQ(withAddon.course, CourseType::MAIN_COURSE);
  EXPECT_DOUBLE_EQ(withAddon.tax, 10);
  EXPECT_EQ(withAddon.addons, std::vector{cheese});
}

TEST_F(AddItemToBilling, MergesTheSameLineInPlaceWithTheNewLinesFields) {
  const AddonsModel a = addon("a", 5), b = addon("b", 6);
  // Every add uses the first variant; `qty` defaults to 1.
  auto add = [&](const PosOrderModel& o, std::vector<AddonsModel> addons, int64_t qty = 1) {
    auto r = addItemToBilling(o, addonProduct_, qty, addonProduct_.variants[0], choose(addons));
    EXPECT_TRUE(r);
    return *r;
  };
  PosOrderModel o = add(order_, {});
  o = add(o, {}, 2);
  ASSERT_EQ(o.guest()->pds.size(), 1u);
  EXPECT_EQ(o.guest()->pds[0].quantity, 3);

  // Each pair starts again from `order_`, so earlier lines do not leak into the next count.
  o = add(order_, {a, b});
  o = add(o, {b, a});
  EXPECT_EQ(o.guest()->pds.size(), 1u);
  o = add(order_, {a});
  o = add(o, {a, a});
  EXPECT_EQ(o.guest()->pds.size(), 2u);

  // A line moved to another course is replaced, at its place, by the product's own course, a new id
  // and the summed quantity.
  o = add(order_, {});
  // The plain product goes second, so `pds[0]` stays the add-on product's line, which is the one
  // edited.
  o = addItemToBilling(o, plainProduct_, 1, plainProduct_.variants[0], nullptr).value();
  GuestModel& g = o.guestList[0];
  g.pds[0].course = CourseType::DESERT;
  g.pds[0].kotNotes.notes = "well done";
  const std::string oldId = g.pds[0].id;
  // The edited line still matches, as course and notes are ignored: its quantity becomes 1 + 4 =
  // 5, its course goes back to the product's main course, its notes are cleared and it gets a new
  // id.
  o = add(o, {}, 4);
  ASSERT_EQ(o.guest()->pds.size(), 2u);
  const ProductQty& merged = o.guest()->pds[0];
  EXPECT_EQ(merged.quantity, 5);
  EXPECT_EQ(merged.course, CourseType::MAIN_COURSE);
  EXPECT_NE(merged.id, oldId);
  EXPECT_EQ(merged.kotNotes.notes, "");
}

TEST_F(AddItemToBilling, Refusals) {
  // `guestList[1]` is the pushed guest, not the whole table, so one paid guest is enough to
  // refuse.
  PosOrderModel locked = order_;
  locked.modify = false;
  PosOrderModel otherGuestPaid = order_;
  otherGuestPaid.guestList[1].isPaid = true;
  PosOrderModel noGuest = order_;
  noGuest.guestId = "gone";
  struct Case {
    const char* name;
    PosOrderModel order;
    int64_t quantity;
    std::optional<std::vector<AddonsModel>> answer;
    AddItemRefusal refusal;
    // Lock, payment and quantity are checked before the dialog (0 shows); a missing guest is only
    // found after it (1 show).
    int dialogs;  // times the add-on dialog was shown
  } cases[] = {
      {"locked", locked, 1, std::vector<AddonsModel>{}, AddItemRefusal::kOrderLocked, 0},
      {"paid", otherGuestPaid, 1, std::vector<AddonsModel>{}, AddItemRefusal::kBillPaid, 0},
      {"zero", order_, 0, std::vector<AddonsModel>{}, AddItemRefusal::kNoQuantity, 0},
      {"negative", order_, -2, std::vector<AddonsModel>{}, AddItemRefusal::kNoQuantity, 0},
      {"dismissed", order_, 1, std::nullopt, AddItemRefusal::kAddonsDismissed, 1},
      {"no guest", noGuest, 1, std::vector<AddonsModel>{}, AddItemRefusal::kNoGuestSelected, 1},
  };
  for (const Case& c : cases) {
    int calls = 0;
    // Every case uses the add-on product, so the dialog would be asked unless a check refuses
    // first.
    auto r = addItemToBilling(c.order, addonProduct_, c.quantity, addonProduct_.variants[0], choose(c.answer, &calls));
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.refusal) << c.name;
    EXPECT_EQ(calls, c.dialogs) << c.name;
  }
  EXPECT_EQ(addItemRefusalMessage(AddItemRefusal::kOrderLocked), "Please unlock modify order and try again");
  EXPECT_EQ(addItemRefusalMessage(AddItemRefusal::kBillPaid), "bill already paid");
  EXPECT_EQ(addItemRefusalMessage(AddItemRefusal::kNoGuestSelected), "Select Whole Table or Guest");
  // A dismissed dialog has an empty message, so nothing needs to be shown for it.
  EXPECT_EQ(addItemRefusalMessage(AddItemRefusal::kAddonsDismissed), "");
  // A product without add-on entries never asks.
  int calls = 0;
  // The chooser would dismiss, so the call succeeds only because it is never asked.
  EXPECT_TRUE(addItemToBilling(order_, plainProduct_, 1, plainProduct_.variants[0], choose(std::nullopt, &calls)));
  EXPECT_EQ(calls, 0);
  // The order may be locked while the dialog is open: adding afterwards is refused.
  EXPECT_EQ(addLineToSelectedGuest(locked, addonProduct_, 1, addonProduct_.variants[0], {}).error(),
            AddItemRefusal::kOrderLocked);
}

// Only plain digits are read: leading zeros are allowed, while a sign, a decimal point, a space or
// an empty text gives no value. Zero is read here and refused later as `kNoQuantity`.
TEST(SelectQty, ReadsTheTypedWholeNumber) {
  struct Case {
    const char* text;
    std::optional<int64_t> qty;
  } cases[] = {{"1", 1},
               {"0", 0},
               {"1000", 1000},
               {"0007", 7},
               {"", {}},
               {"-1", {}},
               {"1.5", {}},
               {" 2", {}},
               {"9223372036854775807", INT64_MAX},
               {"9223372036854775808", {}},
               {"99999999999999999999999", {}}};
  // 9223372036854775807 is INT64_MAX; one more, or any longer text, gives no value instead of
  // wrapping.
  for (const Case& c : cases) EXPECT_EQ(readQtyText(c.text), c.qty) << c.text;
}

}  // namespace
}  // namespace kelvora
