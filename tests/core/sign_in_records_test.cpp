/*
 * Exercises the sign-in and shift records: staff, register and account maps read back with the key
 * of any bad member named in the error, staff secrets stored only as salted hashes, and the shift
 * map written with a fixed key order. ShiftTotalsTest then feeds orders, taken from fixtures or
 * settled through the payment helpers, into computeShiftTotals against one shift opened with 100
 * in cash. It checks which orders count, their sums, the cash the drawer should hold and whether a
 * given count can end the shift.
 */
#include <gtest/gtest.h>

#include "common/sign_in_fixtures.h"
#include "core/auth/secret_hash.h"
#include "core/date_time.h"
#include "core/models/admin_model.h"
#include "core/models/branch_model.h"
#include "core/models/register_model.h"
#include "core/models/shift_model.h"
#include "core/models/staff_model.h"
#include "core/order/order_price_summary_model.h"
#include "core/order/payment_rules.h"
#include "core/shift/shift_totals.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

using fixtures::parseObject;

class SignInRecords : public ::testing::Test {
 protected:
  // Set before each test, so that every hash made while the staff maps below are read uses the
  // cheapest cost.
  void SetUp() override { setSecretHashCost(SecretHashCost::Minimum); }
};

using fixtures::staffMap;

TEST_F(SignInRecords, StaffAdminAccessReadsAsFalseWhenAbsentOrNullAndWrongTypesNameTheKey) {
  auto absent = StaffModel::fromMap(staffMap("alice", "alice123", "1111"));
  ASSERT_TRUE(absent) << absent.error().message();
  EXPECT_FALSE(absent->isAdminAccess);
  auto map = staffMap("alice", "alice123", "1111");
  // A null value reads as if the key were absent. Only a value that is not a boolean, such as the
  // string "yes", fails, and its error names the key.
  map["is_admin_access"] = nullptr;
  EXPECT_FALSE(StaffModel::fromMap(map)->isAdminAccess);
  map["is_admin_access"] = true;
  EXPECT_TRUE(StaffModel::fromMap(map)->isAdminAccess);
  map["is_admin_access"] = "yes";
  auto bad = StaffModel::fromMap(map);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().key, "is_admin_access");
  auto noPassword = staffMap("alice", "alice123", "1111");
  // Unlike is_admin_access, a missing password member is not defaulted: the read fails and the
  // error names it.
  noPassword.erase("billing_user_password");
  EXPECT_EQ(StaffModel::fromMap(noPassword).error().key, "billing_user_password");
}

TEST_F(SignInRecords, StaffSecretsAreHashedOnceAndNeverKeptInTheClear) {
  auto staff = StaffModel::fromMap(staffMap("alice", "alice123", "1111"));
  ASSERT_TRUE(staff);
  EXPECT_TRUE(isSecretHash(staff->passwordHash));
  EXPECT_TRUE(isSecretHash(staff->passcodeHash));
  EXPECT_TRUE(staff->checkPassword("alice123"));
  EXPECT_FALSE(staff->checkPassword("alice1234"));
  EXPECT_TRUE(staff->checkPasscode("1111"));
  EXPECT_FALSE(staff->checkPasscode("1112"));
  const std::string text = toJsonText(staff->toMap());
  // The passcode is searched for with its quotes, so that the four digits turning up inside a hash
  // string cannot match.
  EXPECT_EQ(text.find("alice123"), std::string::npos);
  EXPECT_EQ(text.find("\"1111\""), std::string::npos);
  // Read back from its stored form: the same hashes, still matching.
  auto again = StaffModel::fromMap(staff->toMap());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->passwordHash, staff->passwordHash);
  EXPECT_EQ(again->passcodeHash, staff->passcodeHash);
  EXPECT_TRUE(again->checkPassword("alice123"));
  // Salted: the same password hashes differently each time.
  EXPECT_NE(StaffModel::fromMap(staffMap("alice", "alice123", "1111"))->passwordHash, staff->passwordHash);
  EXPECT_FALSE(verifySecret("alice123", "alice123"));  // a clear text is never a hash
}

TEST_F(SignInRecords, RegisterCarriesItsStaffHashedInItsMapForm) {
  auto map = fixtures::registerMap(
      "r-1", json::array{staffMap("alice", "alice123", "1111"), staffMap("alice", "other999", "2222", "s-2")});
  // A member the model does not know survives a read and a write of the register.
  map["extra"] = "kept";
  auto reg = RegisterModel::fromMap(map);
  ASSERT_TRUE(reg) << reg.error().message();
  ASSERT_EQ(reg->billingUsers.size(), 2u);
  const auto out = reg->toMap();
  EXPECT_EQ(out.at("extra").as_string(), "kept");
  const std::string text = toJsonText(out);
  EXPECT_EQ(text.find("alice123"), std::string::npos);
  EXPECT_EQ(text.find("other999"), std::string::npos);
  // A bad member inside a nested staff map is reported by its full path, list index included, as
  // billing_users[1].status.
  auto bad = map;
  bad["billing_users"].as_array()[1].as_object()["status"] = "on";
  auto error = RegisterModel::fromMap(bad);
  ASSERT_FALSE(error);
  EXPECT_EQ(error.error().key, "billing_users[1].status");
}

TEST_F(SignInRecords, AccountMapFormCarriesTheEmptyToken) {
  json::object map{{"_id", "demo-client"},
                   {"jwt", "secret-token"},
                   {"client_user_email", "o@x.test"},
                   {"client_user_is_branch_set", nullptr},
                   {"other", 1}};
  auto admin = AdminModel::fromMap(map);
  ASSERT_TRUE(admin);
  EXPECT_EQ(admin->jwt, "secret-token");
  // toMap writes jwt as an empty string, so the token that was read in is never stored. Reading
  // that stored map back gives an empty jwt rather than an error.
  EXPECT_EQ(admin->toMap().at("jwt").as_string(), "");
  EXPECT_EQ(admin->toMap().at("other").as_int64(), 1);
  auto stored = AdminModel::fromMap(admin->toMap());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->jwt, "");
  // A wrong type and a missing jwt both fail naming the key. jwt must therefore be present in the
  // map even though stored maps write it empty.
  map["client_user_email"] = 5;
  EXPECT_EQ(AdminModel::fromMap(map).error().key, "client_user_email");
  map.erase("jwt");
  EXPECT_EQ(AdminModel::fromMap(map).error().key, "jwt");
}

TEST_F(SignInRecords, ShiftWritesEveryKeyInOrderAndReadsBack) {
  const auto start = *parseIso8601("2026-12-15T08:00:00.000");
  // The fifth argument, " ", is the closing user, which the map below shows as " " until the shift
  // is ended.
  ShiftModel s = startedShift("r-1", "Counter 1", "Alice Martin", 150, " ", start);
  const auto map = s.toMap();
  std::vector<std::string> keys;
  for (const auto& m : map) keys.emplace_back(m.key());
  const std::vector<std::string> expected{"_id",
                                          "local_id",
                                          "registerid",
                                          "register_name",
                                          "open_user",
                                          "closed_user",
                                          "start_time",
                                          "end_time",
                                          "active_receipts",
                                          "cancelled_receipts",
                                          "shift_open_notes",
                                          "shift_closed_notes",
                                          "third_party_order",
                                          "web_app_order",
                                          "dine_in",
                                          "take_out",
                                          "delivery",
                                          "card_payment",
                                          "cash_payment",
                                          "online_payment",
                                          "credit_tender",
                                          "complementary",
                                          "grand_total",
                                          "opening_cash",
                                          "cash_in",
                                          "cash_out",
                                          "expected_closing_cash",
                                          "actual_closing_cash",
                                          "excess"};
  EXPECT_EQ(keys, expected);
  // A fresh shift has a null _id, an end time equal to its start time and a local id 36 characters
  // long.
  EXPECT_TRUE(map.at("_id").is_null());
  EXPECT_EQ(map.at("closed_user").as_string(), " ");
  EXPECT_EQ(map.at("end_time"), map.at("start_time"));
  EXPECT_EQ(map.at("local_id").as_string().size(), 36u);
  auto back = ShiftModel::fromMap(map);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(*back, s);
  auto noId = map;
  // A null local_id does not fail the read: reading makes a new 36-character id.
  noId["local_id"] = nullptr;
  EXPECT_EQ(ShiftModel::fromMap(noId)->localId.size(), 36u);
  auto bad = map;
  // dine_in is a count, so the fraction 1.5 is refused and the error names the key.
  bad["dine_in"] = 1.5;
  EXPECT_EQ(ShiftModel::fromMap(bad).error().key, "dine_in");
}

// Totals of the shift end screen.
class ShiftTotalsTest : public ::testing::Test {
 protected:
  // Every test here measures against this shift, opened with 100 of opening cash. Its start time
  // is the boundary the later tests place orders around.
  ShiftModel shift = startedShift("r-1", "Counter 1", "Alice", 100, " ", *parseIso8601("2026-12-14T09:00:00.000"));

  // Builds a fixture order marked paid, with the given type and creation time. Tests that need an
  // unpaid order clear isPaid afterwards.
  PosOrderModel paid(const std::string& text, OrderType type, const char* created) {
    PosOrderModel o = fixtures::readOrder(text);
    o.isPaid = true;
    o.orderType = type;
    o.createdAt = *parseIso8601(created);
    return o;
  }
};

TEST_F(ShiftTotalsTest, NoOrdersExpectsTheOpeningCashAndOneCentShortBlocksTheEnd) {
  struct Case {
    double actual;
    bool canEnd;
  };
  for (const Case c : {Case{100, true}, Case{99.99, false}, Case{100.01, true}, Case{0, false}}) {
    // The fourth argument is the cash taken out (none here) and the fifth the counted cash. The
    // excess is the count minus 100, so 100 and 100.01 can end the shift while 99.99 and 0 cannot.
    const auto t = computeShiftTotals({}, {}, shift, 0, c.actual);
    EXPECT_EQ(t.activeReceipts, 0);
    EXPECT_EQ(t.grandTotal, 0);
    EXPECT_EQ(t.expectedClosingCash, 100);
    EXPECT_EQ(t.excessNotNegative(), c.canEnd) << c.actual;
  }
  // Binary noise below a cent does not block an honest count.
  ShiftTotals noisy;
  noisy.excess = -1e-12;
  EXPECT_TRUE(noisy.excessNotNegative());
}

TEST_F(ShiftTotalsTest, CountsOnlyThisShiftsPaidOrdersAppOrdersAsReceiptsAndUnroundedTotals) {
  PosOrderModel earlier = paid(fixtures::kDineInOrder, OrderType::DINE_IN, "2026-12-13T20:00:00.000");
  PosOrderModel dineIn = paid(fixtures::kDineInOrder, OrderType::DINE_IN, "2026-12-14T10:00:00.000");
  PosOrderModel app = paid(fixtures::kAppOrder, OrderType::APP_ORDER, "2026-12-14T11:00:00.000");
  PosOrderModel open = paid(fixtures::kDineInOrder, OrderType::TAKE_OUT, "2026-12-14T11:30:00.000");
  open.isPaid = false;
  // earlier is created before the shift opens and open is never paid, so only dineIn and app
  // count: two receipts, one of them dine-in.
  const std::vector<PosOrderModel> orders{earlier, dineIn, app, open};
  // 10 is taken out of the drawer and the count is 0, so the excess below is the whole expected
  // cash, negated.
  const auto t = computeShiftTotals(orders, {}, shift, 10, 0);

  const auto dineSummary = OrderPriceSummaryModel::ofEntireOrder(dineIn, {});
  const auto appSummary = OrderPriceSummaryModel::ofEntireOrder(app, {});
  ASSERT_NE(dineSummary.totalAmount, dineSummary.roundedTotal);  // the fixture is a rounded bill
  EXPECT_EQ(t.activeReceipts, 2);
  EXPECT_EQ(t.dineIn, 1);
  EXPECT_EQ(t.takeOut, 0);
  EXPECT_EQ(t.delivery, 0);
  // Sales are summed from the unrounded totalAmount, not from roundedTotal; the assertion above
  // shows that the two differ for this fixture. Cash counts only what each order's summary says
  // the drawer kept.
  EXPECT_DOUBLE_EQ(t.grandTotal, dineSummary.totalAmount + appSummary.totalAmount);
  EXPECT_DOUBLE_EQ(t.cashPayment, dineSummary.cashKept() + appSummary.cashKept());
  EXPECT_DOUBLE_EQ(t.cardPayment, dineSummary.card + appSummary.card);
  EXPECT_DOUBLE_EQ(t.cashIn, t.cashPayment);
  // Expected cash is the 100 of opening cash plus the cash taken, minus the 10 paid out.
  EXPECT_DOUBLE_EQ(t.expectedClosingCash, 100 + t.cashIn - 10);
  EXPECT_DOUBLE_EQ(t.excess, -t.expectedClosingCash);

  // The ended shift keeps the shift's local id and opening cash, and takes its closing user,
  // notes, receipt count and cash out from the call.
  const auto ended = endedShift(shift, t, "Bob", "all good", *parseIso8601("2026-12-14T18:00:00.000"));
  EXPECT_EQ(ended.localId, shift.localId);
  EXPECT_EQ(ended.closedUser, "Bob");
  EXPECT_EQ(ended.activeReceipts, 2);
  EXPECT_EQ(ended.cashOut, 10);
  EXPECT_EQ(ended.expectedClosingCash, 0);
  EXPECT_EQ(ended.excess, 0);
  EXPECT_EQ(ended.openingCash, 100);
  EXPECT_EQ(ended.shiftClosedNotes, "all good");
}

// Orders settled the way the payment screen settles them: the whole table paying for its own lines, a guest
// paying apart, change handed back from a larger cash tender.
TEST_F(ShiftTotalsTest, SettledOrdersCountWhatTheySoldAndTheCashTheDrawerKept) {
  using fixtures::line;
  const TimePoint inShift = *parseIso8601("2026-12-14T12:00:00.000");
  // Take-out, 380 for one line paid with a 500 note: 120 went back to the customer.
  PosOrderModel takeOut = PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, inShift);
  takeOut.roundedBill = false;
  takeOut.guestList[0].firedPds = {line("pizza", "v", 2, 190)};
  // A 500 cash tender completes the only guest, which leaves the order paid.
  takeOut = completeSelectedGuest(withSelectedGuestChanged(takeOut, {.cash = std::optional<double>(500)}));
  ASSERT_TRUE(takeOut.isPaid);
  // The settled order still bills what its payer paid for.
  const auto settled = OrderPriceSummaryModel::fromOrder(takeOut, {});
  EXPECT_DOUBLE_EQ(settled.subTotal, 380);
  // The balance is 380 billed minus 500 tendered, -120: the change handed back.
  EXPECT_DOUBLE_EQ(settled.balance, -120);

  // Dine-in with a 10% discount: Guest 1 pays its 100 in cash apart, then the whole table its 200 and the
  // rest of the table by card and online.
  PosOrderModel dineIn = PosOrderModel::createWithWholeTable("S2", OrderType::DINE_IN, inShift);
  dineIn.roundedBill = false;
  // The 10% discount turns Guest 1's 100 into 90 and the whole table's 200 into 180, which the
  // card's 100 and the online 80 cover exactly.
  dineIn.discount = DiscountModel{"d", "Regulars", false, 10};
  dineIn.guestList[0].firedPds = {line("soup", "v", 1, 200)};
  GuestModel g1 = GuestModel::create("Guest 1", inShift);
  g1.firedPds = {line("salad", "v", 1, 100)};
  dineIn.guestList.push_back(g1);
  dineIn = withSelection(dineIn, g1.localId);
  dineIn = completeSelectedGuest(withSelectedGuestChanged(dineIn, {.cash = std::optional<double>(90)}));
  dineIn = withSelection(dineIn, dineIn.guestList[0].localId);
  dineIn =
      withSelectedGuestChanged(dineIn, {.cardPayment = std::optional<CardPaymentModel>(CardPaymentModel{"t", 100})});
  dineIn = withSelectedGuestChanged(
      dineIn, {.onlinePayment = std::optional<PaymentOnlineModel>(PaymentOnlineModel{"UPI", "u", 80})});
  dineIn = completeSelectedGuest(dineIn);
  ASSERT_TRUE(dineIn.isPaid);

  const std::vector<PosOrderModel> orders{takeOut, dineIn};
  const auto t = computeShiftTotals(orders, {}, shift, 0, 0);
  // The grand total is 380 plus 270 (300 less the 30 discount). Cash is the 380 the take-out order
  // kept, not the 500 tendered, plus Guest 1's 90.
  EXPECT_DOUBLE_EQ(t.grandTotal, 380 + 270);
  EXPECT_DOUBLE_EQ(t.cashPayment, 380 + 90);
  EXPECT_DOUBLE_EQ(t.cardPayment, 100);
  EXPECT_DOUBLE_EQ(t.onlinePayment, 80);
  EXPECT_DOUBLE_EQ(t.discounts, 30);
  // Only cash reaches the drawer: the opening 100 plus the 470 of cash kept. Card and online
  // payments are left out.
  EXPECT_DOUBLE_EQ(t.expectedClosingCash, 100 + 470);
  // The drawer counted as it should be can end the shift.
  EXPECT_TRUE(computeShiftTotals(orders, {}, shift, 0, 570).excessNotNegative());

  // Two guests paying apart on a rounded bill, 10.40 each: each pays 11 in cash and gets nothing back.
  PosOrderModel apart = PosOrderModel::createWithWholeTable("S3", OrderType::DINE_IN, inShift);
  for (const char* name : {"Guest 1", "Guest 2"}) {
    GuestModel g = GuestModel::create(name, inShift);
    g.firedPds = {line("tea", "v", 1, 10.40)};
    apart.guestList.push_back(g);
  }
  // Index 0 is the whole table that createWithWholeTable makes, so the two pushed guests are at
  // indexes 1 and 2.
  for (std::size_t i : {1u, 2u}) {
    apart = withSelection(apart, apart.guestList[i].localId);
    apart = completeSelectedGuest(withSelectedGuestChanged(apart, {.cash = std::optional<double>(11)}));
  }
  ASSERT_TRUE(apart.isPaid);
  const std::vector<PosOrderModel> paidApart{apart};
  const auto split = computeShiftTotals(paidApart, {}, shift, 0, 0);
  // Cash counts the full 22 tendered, since nothing went back. The grand total is the unrounded
  // 10.40 + 10.40, compared within a tolerance because the binary sum need not be exactly 20.80.
  EXPECT_DOUBLE_EQ(split.cashPayment, 22);
  EXPECT_NEAR(split.grandTotal, 20.80, 1e-9);
}

TEST_F(ShiftTotalsTest, OrdersCountInTheShiftTheyWerePaidIn) {
  struct Case {
    const char* name;
    const char* created;
    const char* paidAt;  // null: an order stored before the paid time was kept
    bool counts;
  };
  // With a paid time, that time alone decides, and a paid time equal to the shift start counts.
  // Without one, the creation time decides.
  const std::vector<Case> cases{
      {"opened before the shift, paid in it", "2026-12-13T20:00:00.000", "2026-12-14T09:30:00.000", true},
      {"opened and paid before the shift", "2026-12-13T20:00:00.000", "2026-12-13T23:00:00.000", false},
      {"opened and paid in the shift", "2026-12-14T10:00:00.000", "2026-12-14T10:20:00.000", true},
      {"paid the moment the shift started", "2026-12-14T08:00:00.000", "2026-12-14T09:00:00.000", true},
      {"no paid time, created in the shift", "2026-12-14T10:00:00.000", nullptr, true},
      {"no paid time, created before", "2026-12-13T10:00:00.000", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PosOrderModel o = paid(fixtures::kDineInOrder, OrderType::DINE_IN, c.created);
    if (c.paidAt) o.paidAt = *parseIso8601(c.paidAt);
    // countsForShift and computeShiftTotals must agree: a counted order gives one receipt and an
    // uncounted order none.
    EXPECT_EQ(countsForShift(o, shift), c.counts);
    const std::vector<PosOrderModel> orders{o};
    EXPECT_EQ(computeShiftTotals(orders, {}, shift, 0, 0).activeReceipts, c.counts ? 1 : 0);
  }
}

}  // namespace
}  // namespace kelvora
