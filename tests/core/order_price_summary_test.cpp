#include <gtest/gtest.h>

#include <cmath>

#include "core/order/money.h"
#include "core/order/order_price_summary_model.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

using fixtures::line;

const auto kNow = std::chrono::system_clock::now();

// An order whose selected whole-table guest has `fired` as its billed lines.
PosOrderModel billedOrder(std::vector<ProductQty> fired, OrderType type = OrderType::DINE_IN) {
  PosOrderModel o = PosOrderModel::createWithWholeTable("S1", type, kNow);
  o.guestList[0].firedPds = std::move(fired);
  return o;
}

ServiceTaxModel serviceTax(std::string taxFor, double percent, bool divided = false, double cgst = 0, double sgst = 0,
                           bool flat = false, double flatAmount = 0) {
  return ServiceTaxModel{"Service", "GST", percent, divided, cgst, sgst, std::move(taxFor), flat, flatAmount};
}

TEST(OrderPriceSummary, Discounts) {
  struct Case {
    std::optional<DiscountModel> discount;
    double subTotal, discountAmount, percent;
    bool isFlat;
  } cases[] = {
      {std::nullopt, 100, 0, 0, true},
      {DiscountModel{"d", "Flat", true, 100}, 100, 0, 0, true},  // equal to the sub-total: not applied
      {DiscountModel{"d", "Flat", true, 150}, 100, 0, 0, true},
      {DiscountModel{"d", "Flat", true, 99.99}, 100, 99.99, 0, true},
      {DiscountModel{"d", "Pct", false, 10}, 250, 25, 10, false},
      {DiscountModel{"d", "Pct", false, 120}, 100, 120, 120, false},  // no upper bound
  };
  for (const Case& c : cases) {
    PosOrderModel o = billedOrder({line("p", "v", 1, c.subTotal)});
    o.discount = c.discount;
    const auto s = OrderPriceSummaryModel::fromOrder(o, {});
    EXPECT_DOUBLE_EQ(s.subTotal, c.subTotal);
    EXPECT_DOUBLE_EQ(s.discountAmount, c.discountAmount);
    EXPECT_DOUBLE_EQ(s.discountedTotal, c.subTotal - c.discountAmount);
    EXPECT_EQ(s.discountPercent, c.percent);
    EXPECT_EQ(s.isFlatDiscount, c.isFlat);
  }
  // A flat discount equal to a sub-total carrying binary noise is still "equal": not applied.
  PosOrderModel noisy = billedOrder({line("a", "v", 1, 0.1), line("b", "v", 1, 0.2)});
  noisy.discount = DiscountModel{"d", "Flat", true, 0.3};
  ASSERT_NE(0.1 + 0.2, 0.3);
  EXPECT_EQ(OrderPriceSummaryModel::fromOrder(noisy, {}).discountAmount, 0);
}

TEST(OrderPriceSummary, ServiceTax) {
  struct Case {
    const char* name;
    std::vector<ServiceTaxModel> taxes;
    bool apply;
    double amount, percent;
    bool isFlat;
    const char* text;
  } cases[] = {
      {"percent on the discounted total", {serviceTax("dine_in", 5)}, true, 9, 5, false, "@5%"},
      {"divided", {serviceTax("dine_in", 0, true, 2.5, 2.5)}, true, 9, 5, false, "@5%"},
      {"flat", {serviceTax("dine_in", 5, false, 0, 0, true, 30)}, true, 30, 0, true, ""},
      {"other order types ignored", {serviceTax("take_out", 5)}, true, 0, 0, true, ""},
      {"not applied", {serviceTax("dine_in", 5)}, false, 0, 0, true, ""},
      {"last definition decides, percents add",
       {serviceTax("dine_in", 5), serviceTax("dine_in", 2.5)},
       true,
       4.5,
       7.5,
       false,
       "@7.5%"},
  };
  for (const Case& c : cases) {
    PosOrderModel o = billedOrder({line("p", "v", 2, 100)});
    o.discount = DiscountModel{"d", "Flat", true, 20};
    o.applyServiceTax = c.apply;
    const auto s = OrderPriceSummaryModel::fromOrder(o, c.taxes);
    EXPECT_DOUBLE_EQ(s.serviceTaxAmount, c.amount) << c.name;
    EXPECT_DOUBLE_EQ(s.serviceTaxPercent, c.percent) << c.name;
    EXPECT_EQ(s.isFlatServiceTax, c.isFlat) << c.name;
    EXPECT_EQ(s.serviceTaxPercentText(), c.text) << c.name;
    EXPECT_DOUBLE_EQ(s.totalAmount, 180 + c.amount) << c.name;
  }
  // Other charges are added after the tax and not taxed; the delivery charge is carried only.
  PosOrderModel o = billedOrder({line("p", "v", 1, 100)}, OrderType::TAKE_OUT);
  o.otherCharges = {OtherChargeModel{"c", "Packing", 10}, OtherChargeModel{"c2", "Box", 2.5}};
  o.deliveryCharge = 40;
  const auto s = OrderPriceSummaryModel::fromOrder(o, std::vector{serviceTax("take_out", 10)});
  EXPECT_DOUBLE_EQ(s.otherChargeTotal, 12.5);
  EXPECT_DOUBLE_EQ(s.serviceTaxAmount, 10);
  EXPECT_DOUBLE_EQ(s.totalAmount, 122.5);
  EXPECT_DOUBLE_EQ(s.deliveryCharge, 40);
}

TEST(OrderPriceSummary, RoundingUpToTheNextWholeUnit) {
  struct Case {
    double total;
    bool rounded;
    double adjust, roundedTotal;
  } cases[] = {
      {104.25, true, 0.75, 105},
      {104, true, 0, 104},
      {104.25, false, 0, 104.25},
      {104.01, true, 0.99, 105},
      {std::nextafter(104.0, 200.0), true, 0, 104},  // binary noise above 104 is still 104
      {104.000001, true, 0, 104},                    // within a thousandth of a cent
      {0, true, 0, 0},
  };
  for (const Case& c : cases) {
    PosOrderModel o = billedOrder({line("p", "v", 1, c.total)});
    o.roundedBill = c.rounded;
    const auto s = OrderPriceSummaryModel::fromOrder(o, {});
    EXPECT_NEAR(s.roundAdjust, c.adjust, 1e-5) << c.total;
    EXPECT_NEAR(s.totalAmount + s.roundAdjust, s.roundedTotal, 1e-9);
    EXPECT_EQ(s.roundedTotal, c.roundedTotal) << c.total;
    EXPECT_EQ(numToAmount(s.roundAdjust), numToAmount(c.adjust));
  }
}

TEST(OrderPriceSummary, TendersAndBalance) {
  PosOrderModel o = billedOrder({line("p", "v", 1, 104.25)});
  GuestModel& g = o.guestList[0];
  g.cash = 50;
  g.cardPayment = CardPaymentModel{"t", 60};
  auto s = OrderPriceSummaryModel::fromOrder(o, {});
  EXPECT_EQ(s.roundedTotal, 105);
  EXPECT_EQ(s.totalPaid, 110);
  EXPECT_EQ(s.balance, -5);
  EXPECT_FALSE(s.hasDue);
  EXPECT_EQ(s.tenderCount, 2);
  EXPECT_EQ(s.paymentMethodNames(), (std::vector<std::string>{"Cash", "Card"}));

  g.cash = 1;
  g.cardPayment.reset();
  g.onlinePayment = PaymentOnlineModel{"UPI", "u", 2};
  g.credit = CreditPaymentModel{"c", 3, ""};
  g.loyalty = 4;
  g.wallet = 5;
  s = OrderPriceSummaryModel::fromOrder(o, {});
  EXPECT_EQ(s.totalPaid, 15);
  EXPECT_EQ(s.balance, 90);
  EXPECT_TRUE(s.hasDue);
  EXPECT_EQ(s.tenderCount, 5);
  EXPECT_EQ(s.paymentMethodNames(), (std::vector<std::string>{"Cash", "Online", "Credit", "loyalty", "Wallet"}));

  // Paying exactly a total that carries noise leaves nothing due.
  PosOrderModel exact = billedOrder({line("a", "v", 1, 0.1), line("b", "v", 1, 0.2)});
  exact.roundedBill = false;
  exact.guestList[0].cash = 0.3;
  s = OrderPriceSummaryModel::fromOrder(exact, {});
  EXPECT_GT(s.balance, 0);
  EXPECT_FALSE(s.hasDue);
  EXPECT_EQ(numToAmount(s.balance), "0.00");
}

TEST(OrderPriceSummary, BilledLinesAndGuests) {
  const auto pizza = line("pizza", "large", 2, 100, 5, {fixtures::addon("cheese", 20)});
  // A line of 2 x (100 + 5) with a 20 add-on: 250, one item.
  auto s = OrderPriceSummaryModel::fromOrder(billedOrder({pizza}), {});
  EXPECT_DOUBLE_EQ(s.subTotal, 250);
  EXPECT_EQ(s.totalItems, 1);

  PosOrderModel o = billedOrder({});
  GuestModel paid = GuestModel::create("Guest 1", kNow);
  paid.firedPds = {line("a", "v", 1, 30)};
  paid.isPaid = true;
  paid.cash = 30;
  GuestModel open = GuestModel::create("Guest 2", kNow);
  open.firedPds = {line("b", "v", 1, 70), line("c", "v", 3, 10)};
  open.pds = {line("unfired", "v", 1, 999)};
  GuestModel idle = GuestModel::create("Guest 3", kNow);
  o.guestList.push_back(paid);
  o.guestList.push_back(open);
  o.guestList.push_back(idle);
  o.pds = {line("order-level", "v", 1, 999)};
  o.splitGuestList = {SplitGuestModel::create("Split Guest 1", kNow), SplitGuestModel::create("Split Guest 2", kNow)};

  // Whole table: unpaid guests with fired lines only; tenders of the whole-table guest only.
  s = OrderPriceSummaryModel::fromOrder(o, {});
  EXPECT_DOUBLE_EQ(s.subTotal, 100);
  EXPECT_EQ(s.totalItems, 2);
  EXPECT_EQ(s.guestNames, (std::vector<std::string>{"Guest 2", "(Split 2)"}));
  EXPECT_EQ(s.cash, 0);

  // A single guest is billed for its own lines, paid or not.
  o.guestId = o.guestList[1].localId;
  s = OrderPriceSummaryModel::fromOrder(o, {});
  EXPECT_DOUBLE_EQ(s.subTotal, 30);
  EXPECT_EQ(s.cash, 30);
  EXPECT_EQ(s.guestNames.front(), "Guest 1");

  // A guest with no fired lines: everything zero.
  o.guestId = o.guestList[3].localId;
  o.splitGuestList.clear();
  s = OrderPriceSummaryModel::fromOrder(o, std::vector{serviceTax("dine_in", 5)});
  EXPECT_EQ(s.subTotal, 0);
  EXPECT_EQ(s.totalItems, 0);
  EXPECT_EQ(s.roundedTotal, 0);
  EXPECT_EQ(s.balance, 0);
  EXPECT_FALSE(s.hasDue);

  // No guest selected: nothing billed, no names.
  o.guestId.reset();
  s = OrderPriceSummaryModel::fromOrder(o, {});
  EXPECT_EQ(s.subTotal, 0);
  EXPECT_TRUE(s.guestNames.empty());
}

// Order-wide flat amounts (a corkage, a flat discount, a flat service tax) are charged once: bills for part
// of the order (guests paying apart) carry their share of them, in proportion to their sub-totals.
TEST(OrderPriceSummary, GuestsPayingApartShareTheOrderWideFlatAmounts) {
  PosOrderModel o = billedOrder({line("a", "v", 1, 150)});
  o.roundedBill = false;
  GuestModel guest = GuestModel::create("Guest 1", kNow);
  guest.firedPds = {line("b", "v", 1, 50)};
  o.guestList.push_back(guest);
  o.otherCharges = {OtherChargeModel::create("Corkage", 20)};
  o.discount = DiscountModel::create("Regulars", true, 40);
  const std::vector taxes{serviceTax("dine_in", 0, false, 0, 0, true, 8)};

  // The whole table before anyone paid: the whole order, each amount whole.
  auto whole = OrderPriceSummaryModel::fromOrder(o, taxes);
  EXPECT_DOUBLE_EQ(whole.orderShare, 1);
  EXPECT_DOUBLE_EQ(whole.totalAmount, 200 - 40 + 20 + 8);

  // Guest 1 alone: a quarter of the order, a quarter of each flat amount.
  o.guestId = o.guestList[1].localId;
  const auto apart = OrderPriceSummaryModel::fromOrder(o, taxes);
  EXPECT_DOUBLE_EQ(apart.orderShare, 0.25);
  EXPECT_DOUBLE_EQ(apart.discountAmount, 10);
  EXPECT_DOUBLE_EQ(apart.otherChargeTotal, 5);
  EXPECT_DOUBLE_EQ(apart.serviceTaxAmount, 2);
  EXPECT_DOUBLE_EQ(apart.totalAmount, 50 - 10 + 5 + 2);

  // Once Guest 1 has paid, the whole table pays the rest: together exactly the whole order.
  o.guestList[1].isPaid = true;
  o.guestId = o.guestList[0].localId;
  const auto rest = OrderPriceSummaryModel::fromOrder(o, taxes);
  EXPECT_DOUBLE_EQ(rest.orderShare, 0.75);
  EXPECT_DOUBLE_EQ(apart.totalAmount + rest.totalAmount, whole.totalAmount);
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::ofEntireOrder(o, taxes).totalAmount, whole.totalAmount);

  // A flat discount is measured against the whole order: one above any single guest's part still applies.
  o.discount = DiscountModel::create("Party", true, 120);
  o.guestId = o.guestList[1].localId;
  EXPECT_DOUBLE_EQ(OrderPriceSummaryModel::fromOrder(o, {}).discountAmount, 30);
}

TEST(Money, AmountTexts) {
  struct Case {
    double value;
    bool showFree;
    const char* text;
  } cases[] = {
      {0, true, "Free"},
      {0, false, "0.00"},
      {12.5, false, "12.50"},
      {-3, false, "-3.00"},
      {1234.5, false, "1234.50"},
      {2.675, false, "2.68"},
      {1.005, false, "1.01"},
      {-0.004, false, "0.00"},
      {std::nextafter(104.0, 200.0), false, "104.00"},
      {1e-12, true, "Free"},
      {20, true, "20.00"},
      {-1.005, false, "-1.01"},
      {1e6 + 0.1, false, "1000000.10"},
      {NAN, false, "0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(numToAmount(c.value, c.showFree), c.text) << c.value;
}

TEST(Money, DueAndPercentages) {
  EXPECT_TRUE(isDue(0.01));
  EXPECT_TRUE(isDue(5));
  EXPECT_FALSE(isDue(1e-12));
  EXPECT_FALSE(isDue(0.004));
  EXPECT_FALSE(isDue(0));
  EXPECT_FALSE(isDue(-5));
  struct Case {
    double percent;
    const char* text;
  } cases[] = {{5, "@5%"}, {2.5, "@2.5%"}, {10.0, "@10%"}, {0, "@0%"}, {12.25, "@12.3%"}, {0.1 + 0.2, "@0.3%"}};
  for (const Case& c : cases) EXPECT_EQ(percentageText(c.percent), c.text);
}

}  // namespace
}  // namespace kelvora
