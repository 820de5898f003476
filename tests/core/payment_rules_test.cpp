// The rules of settling an order: quick cash amounts, amount fields, guest selection, split shares,
// charge toggling and when an order counts as paid.
#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/order/money.h"
#include "core/order/payment_rules.h"

namespace kelvora {
namespace {

const TimePoint kNow = fromLocal({2026, 12, 15, 20, 0, 0});

ProductQty line(const std::string& product, int64_t qty, double price) {
  return ProductQty::create(product, "v-" + product, product, "", price, price, qty, true, 0, CourseType::MAIN_COURSE);
}

GuestModel guest(const std::string& name, std::vector<ProductQty> fired, bool paid = false, bool whole = false) {
  GuestModel g = GuestModel::create(name, kNow, whole);
  g.firedPds = std::move(fired);
  g.isPaid = paid;
  return g;
}

// Whole table (no lines of its own) and two guests with fired lines.
PosOrderModel twoGuestTable() {
  PosOrderModel order = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kNow);
  order.guestList.push_back(guest("Guest 1", {line("soup", 1, 40)}));
  order.guestList.push_back(guest("Guest 2", {line("tea", 2, 25)}));
  return order;
}

TEST(QuickCashAmounts, TheLastIsTheBalanceRoundedUp) {
  const struct {
    double balance, last;
  } cases[] = {{123.40, 124}, {150, 150}, {150.0000000001, 150}, {0.01, 1}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    const auto amounts = quickCashAmounts(c.balance);
    ASSERT_EQ(amounts.size(), 8u);
    EXPECT_EQ(std::vector<double>(amounts.begin(), amounts.end() - 1),
              (std::vector<double>{5, 10, 20, 50, 100, 200, 500}));
    EXPECT_EQ(amounts.back(), c.last);
  }
}

TEST(AmountInput, DigitsWithAtMostTwoDecimals) {
  const struct {
    const char* text;
    bool strict, loose;
  } cases[] = {{"", true, true},        {"12", true, true},       {"12.", true, true},   {"12.3", true, true},
               {"12.34", true, true},   {"12.345", false, false}, {".5", false, true},   {".", false, true},
               {"1.2.3", false, false}, {"-1", false, false},     {"1e3", false, false}, {" 1", false, false},
               {"١٢", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isAmountInput(c.text, true), c.strict);
    EXPECT_EQ(isAmountInput(c.text, false), c.loose);
  }
  EXPECT_EQ(parseAmount("12.34"), 12.34);
  EXPECT_EQ(parseAmount("12."), 12.0);
  EXPECT_EQ(parseAmount(".5"), 0.5);
  EXPECT_EQ(parseAmount("0"), 0.0);
  EXPECT_FALSE(parseAmount(""));
  EXPECT_FALSE(parseAmount("."));
  EXPECT_FALSE(parseAmount("12.345"));
  EXPECT_FALSE(parseAmount(std::string(400, '9')));  // beyond any double: refused, not infinity
}

TEST(SplitShares, EqualPartsOfTheBalance) {
  const auto shares = splitShares(3, kNow);
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_EQ(shares[0].name, "Split Guest 1");
  EXPECT_EQ(shares[2].name, "Split Guest 3");
  EXPECT_EQ(shares[0].phoneNo, "");
  EXPECT_NE(shares[0].localId, shares[1].localId);
  EXPECT_EQ(numToAmount(splitShareAmount(90.00, shares.size())), "30.00");
  EXPECT_EQ(numToAmount(splitShareAmount(100, 3)), "33.33");
  EXPECT_TRUE(splitShares(0, kNow).empty());
  EXPECT_EQ(splitShareAmount(90, 0), 0);
}

TEST(GuestTap, SelectsAsTheGuestPaneSays) {
  PosOrderModel order = twoGuestTable();
  const std::string whole = order.guestList[0].localId, g1 = order.guestList[1].localId,
                    g2 = order.guestList[2].localId;
  order.guestId = whole;
  // Two unpaid named guests with fired lines: the first gives the whole table, the second itself.
  EXPECT_EQ(guestSelectedByTap(order, g1), whole);
  EXPECT_EQ(guestSelectedByTap(order, g2), g2);
  // The selected guest again: back to the whole table.
  order.guestId = g2;
  EXPECT_EQ(guestSelectedByTap(order, g2), whole);
  // One of the two paid: a tap on the first selects it.
  order.guestList[2].isPaid = true;
  order.guestId = whole;
  EXPECT_EQ(guestSelectedByTap(order, g1), g1);
  // Without a whole-table guest (dropped on the way to payment) the tapped guest is selected.
  PosOrderModel noWhole = twoGuestTable();
  noWhole.guestList.erase(noWhole.guestList.begin());
  noWhole.guestId.reset();
  EXPECT_EQ(guestSelectedByTap(noWhole, noWhole.guestList[0].localId), noWhole.guestList[0].localId);
}

TEST(TenderUpdate, ChangesOnlyTheSelectedGuest) {
  PosOrderModel order = twoGuestTable();
  order.guestId = order.guestList[1].localId;
  order.guestList[2].cash = 7;
  const PosOrderModel next = withSelectedGuestChanged(order, {.cash = std::optional<double>(50)});
  EXPECT_EQ(next.guestList[1].cash, 50);
  EXPECT_EQ(next.guestList[2], order.guestList[2]);
  EXPECT_EQ(next.guestList[0], order.guestList[0]);
  EXPECT_EQ(next.copyWith({.guestList = order.guestList}), order);
  order.guestId.reset();
  EXPECT_EQ(withSelectedGuestChanged(order, {.cash = std::optional<double>(50)}), order);
}

TEST(SendItemsToWholeTable, MergesLinesAndSelectsTheWholeTable) {
  PosOrderModel order = twoGuestTable();
  order.guestList[0].firedPds = {line("soup", 2, 40)};
  order.guestList[1].cash = 10;
  order.guestId = order.guestList[1].localId;
  const PosOrderModel next = sendItemsToWholeTable(order, order.guestList[1].localId);
  ASSERT_EQ(next.guestList[0].firedPds.size(), 1u);
  EXPECT_EQ(next.guestList[0].firedPds[0].quantity, 3);
  EXPECT_TRUE(next.guestList[1].firedPds.empty());
  EXPECT_EQ(next.guestList[1].cash, 10);  // payments stay
  EXPECT_EQ(next.guestId, order.guestList[0].localId);
  EXPECT_EQ(sendItemsToWholeTable(order, "nobody"), order);
}

TEST(ChargeToggle, RemovesAnAppliedChargeAndPutsANewOneFirst) {
  const OtherChargeModel packing{"c-pack", "Packing", 10}, tip{"c-tip", "Tip", 5};
  std::vector<OtherChargeModel> charges = toggledCharges({}, packing);
  charges = toggledCharges(charges, tip);
  ASSERT_EQ(charges.size(), 2u);
  EXPECT_EQ(charges[0].id, "c-tip");
  charges = toggledCharges(charges, packing);
  ASSERT_EQ(charges.size(), 1u);
  EXPECT_EQ(charges[0].id, "c-tip");
  charges = toggledCharges(charges, packing);
  ASSERT_EQ(charges.size(), 2u);
  EXPECT_EQ(charges[0].id, "c-pack");  // applied again: first in the list
  // Repeats of one charge (an earlier list) are all taken off, and never doubled when one is added.
  EXPECT_TRUE(toggledCharges({tip, tip}, tip).empty());
  EXPECT_EQ(toggledCharges({tip, tip}, packing).size(), 2u);
}

TEST(Settlement, TheOrderIsPaidWithItsLastGuestOrItsWholeTable) {
  PosOrderModel order = twoGuestTable();
  order.guestId = order.guestList[1].localId;
  PosOrderModel next = completeSelectedGuest(order);
  EXPECT_TRUE(next.guestList[1].isPaid);
  EXPECT_FALSE(next.isPaid);
  next.guestId = next.guestList[2].localId;
  next = completeSelectedGuest(next);
  EXPECT_TRUE(next.guestList[2].isPaid);
  EXPECT_TRUE(next.isPaid) << "the last unpaid guest with fired lines settles the order";

  // The whole table pays for every unpaid guest at once.
  order.guestId = order.guestList[0].localId;
  next = completeSelectedGuest(order);
  EXPECT_TRUE(next.guestList[0].isPaid);
  EXPECT_FALSE(next.guestList[1].isPaid);
  EXPECT_TRUE(next.isPaid);

  // The whole table dropped on the way to payment: the guests settle it.
  PosOrderModel noWhole = twoGuestTable();
  noWhole.guestList.erase(noWhole.guestList.begin());
  noWhole.guestId = noWhole.guestList[0].localId;
  next = completeSelectedGuest(noWhole);
  EXPECT_FALSE(next.isPaid);
  next.guestId = next.guestList[1].localId;
  EXPECT_TRUE(completeSelectedGuest(next).isPaid);

  // Nothing selected: nothing changes.
  order.guestId.reset();
  EXPECT_EQ(completeSelectedGuest(order), order);
  EXPECT_FALSE(isSettled(PosOrderModel::createWithWholeTable("S2", OrderType::TAKE_OUT, kNow)));
}

TEST(AppOrderPayLabel, PaidOnlineCashOnDeliveryOrToPay) {
  const struct {
    json::object appOrder;
    const char* label;
  } cases[] = {
      {{{"order_payment_status", "success"}, {"order_payment_type", "card"}, {"order_grand_total", 42.5}},
       "PAID 42.50"},
      {{{"order_payment_status", "cash"}, {"order_grand_total", 18}}, "COD 18.00"},
      {{{"order_payment_status", "pending"}, {"order_payment_type", "cash"}, {"order_grand_total", 18}}, "COD 18.00"},
      {{{"order_payment_status", "pending"}, {"order_payment_type", "card"}, {"order_grand_total", 18}}, "PAY  18.00"},
      {{{"order_payment_status", "failed"}}, "PAY  0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(appOrderPayLabel(c.appOrder), c.label);
  }
}

}  // namespace
}  // namespace kelvora
