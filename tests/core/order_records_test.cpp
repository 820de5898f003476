/*
 * Tests reading and writing PosOrderModel records against the shared fixtures. Round trips
 * reproduce the fixture text byte for byte and give equal models, and nested members land in their
 * typed fields. Malformed members fail with an error key spelling the member's path, lenient
 * members fall back to defaults, the writer emits every key in a fixed order, and copyWith changes
 * only the fields it is given. An optional paid_at key is written last, and only when it is set.
 */
#include <gtest/gtest.h>

#include "core/models/pos_order_model.h"
#include "core/models/serial_number_model.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

using fixtures::kAppOrder;
using fixtures::kDineInOrder;
using fixtures::parseObject;
using fixtures::readOrder;

TEST(OrderRecords, RealisticOrdersRoundTripToTheSameText) {
  for (const std::string* text : {&kDineInOrder, &kAppOrder}) {
    auto order = PosOrderModel::fromMap(parseObject(*text));
    ASSERT_TRUE(order) << order.error().message();
    // The comparison is on exact text, so the writer's key order, null members and number
    // formatting must match the fixtures exactly.
    EXPECT_EQ(toJsonText(order->toMap()), *text);
    // Reading the written map again must give a model equal to the first read.
    auto again = PosOrderModel::fromMap(order->toMap());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *order);
  }
}

TEST(OrderRecords, ReadsNestedRecordsIntoTheirFields) {
  const PosOrderModel o = readOrder(kDineInOrder);
  EXPECT_EQ(o.countId, "S1,012");
  EXPECT_EQ(o.orderType, OrderType::DINE_IN);
  ASSERT_EQ(o.guestList.size(), 2u);
  // guest() follows the order's guest_id, here "g-whole", to the first guest.
  ASSERT_NE(o.guest(), nullptr);
  EXPECT_EQ(o.guest()->name, "Whole Table");
  const GuestModel& g1 = o.guestList[1];
  // guestList[1] is the guest built with kAllTenders, so every tender is set.
  EXPECT_EQ(g1.cash, 100.0);
  EXPECT_EQ(g1.cardPayment->amount, 50.25);
  EXPECT_EQ(g1.onlinePayment->provider, "UPI");
  EXPECT_EQ(g1.credit->note, "regular");
  EXPECT_EQ(g1.customerId, "cust-9");
  const ProductQty& soup = g1.pds[0];
  EXPECT_EQ(soup.course, CourseType::STARTER);
  EXPECT_EQ(soup.kotProcessType, KotProcessType::COOKING);
  EXPECT_TRUE(soup.kotNotes.takeaway);
  // 84.525 is the soup line's price 80.5 plus its tax 4.025, at quantity 1 with no add-ons.
  EXPECT_DOUBLE_EQ(soup.finalPrice(), 84.525);
  const ProductQty& pizza = o.guestList[0].firedPds[0];
  ASSERT_EQ(pizza.addons.size(), 1u);
  EXPECT_EQ(pizza.addons[0].itemAddonPrice(), 20);
  EXPECT_EQ(toJsonText(pizza.addons[0].toMap()), fixtures::kCheese);  // every catalogue key kept
  ASSERT_EQ(o.kotList.size(), 1u);
  EXPECT_EQ(o.kotList[0].guestList[0].pds.size(), 1u);
  EXPECT_EQ(toIsoLocal(*o.kotTime), "2026-12-14T19:10:00.000");
  // The split guest's time keeps six fractional digits while the KOT time keeps three, so the
  // reader preserves the precision it was given.
  EXPECT_EQ(toIsoLocal(o.splitGuestList[0].createdAt), "2026-12-14T19:20:00.500250");
  const PosOrderModel app = readOrder(kAppOrder);
  ASSERT_TRUE(app.appOrder);
  // The app order is kept as a raw map and read by key.
  EXPECT_EQ(app.appOrder->at("_id"), "app-1");
  EXPECT_FALSE(app.modify);
}

using fixtures::find;
using fixtures::Step;

TEST(OrderRecords, MalformedMembersFailNamingTheirPath) {
  struct Case {
    std::vector<Step> path;  // the last step is removed when `value` is absent
    std::optional<json::value> value;
    std::string key;
  } cases[] = {
      {{"guest_list", 1ul, "pds", 0ul, "quantity"}, std::nullopt, "guest_list[1].pds[0].quantity"},
      {{"guest_list", 1ul, "pds", 0ul, "quantity"}, json::value(1.5), "guest_list[1].pds[0].quantity"},
      {{"guest_list", 0ul, "fired_pds", 0ul, "course"}, json::value("SIDE"), "guest_list[0].fired_pds[0].course"},
      {{"guest_list", 1ul, "pds", 0ul, "kotProcessType"}, json::value("none"), "guest_list[1].pds[0].kotProcessType"},
      {{"kot_list", 0ul, "guest_list", 0ul, "pds", 0ul, "addons", 0ul, "item_addon_price"},
       json::value("20"),
       "kot_list[0].guest_list[0].pds[0].addons[0].item_addon_price"},
      {{"order_type"}, json::value("DINEIN"), "order_type"},
      {{"order_type"}, json::value("dine_in"), "order_type"},
      {{"delivery_charge"}, json::value(nullptr), "delivery_charge"},
      {{"delivery_charge"}, json::value("12,5"), "delivery_charge"},
      {{"delivery_charge"}, json::value(true), "delivery_charge"},
      {{"delivery_charge"}, std::nullopt, "delivery_charge"},
      {{"createdAt"}, json::value("yesterday"), "createdAt"},
      {{"kot_time"}, json::value(5), "kot_time"},
      {{"kot_notes", "less_salt"}, std::nullopt, "kot_notes.less_salt"},
      {{"discount"}, json::value("10%"), "discount"},
      {{"discount", "is_flat"}, std::nullopt, "discount.is_flat"},
      {{"guest_list", 1ul, "cash"}, json::value("100"), "guest_list[1].cash"},
      {{"guest_list", 1ul, "card_payment", "txn_id"}, json::value(nullptr), "guest_list[1].card_payment.txn_id"},
      {{"guest_list", 1ul}, json::value("Guest 1"), "guest_list[1]"},
      {{"app_order"}, json::array{1}, "app_order"},
      {{"count_id"}, std::nullopt, "count_id"},
      {{"modify"}, json::value(nullptr), "modify"},
      {{"splitGuestList", 0ul, "phoneNo"}, std::nullopt, "splitGuestList[0].phoneNo"},
      {{"cpds", 0ul, "qty"}, json::value("1"), "cpds[0].qty"},
      {{"kot_list", 0ul, "isComplete"}, json::value(0), "kot_list[0].isComplete"},
  };
  // Every case starts from a freshly parsed order, so each breaks exactly one member.
  for (const Case& c : cases) {
    json::value doc = parseJson(kDineInOrder).value();
    // A present value replaces the member; an absent one means the member is erased, which
    // requires the last step of the path to be a key.
    if (c.value) {
      json::value* at = find(doc, c.path);
      ASSERT_NE(at, nullptr) << c.key;
      *at = *c.value;
    } else {
      std::vector<Step> parent(c.path.begin(), c.path.end() - 1);
      json::value* at = find(doc, parent);
      ASSERT_NE(at, nullptr) << c.key;
      at->as_object().erase(std::get<std::string>(c.path.back()));
    }
    auto read = PosOrderModel::fromMap(doc.as_object());
    ASSERT_FALSE(read) << c.key;
    // The key joins object keys with dots and puts indexes in brackets; for example, steps
    // guest_list, 1, pds, 0, quantity give "guest_list[1].pds[0].quantity".
    EXPECT_EQ(read.error().key, c.key) << read.error().message();
  }
}

TEST(OrderRecords, LenientMembersTakeTheirDefaults) {
  json::object m = parseObject(kDineInOrder);
  m.erase("guest_list");
  m.erase("is_paid");
  // A numeric string with surrounding spaces is accepted as a number, while "12,5" and null fail
  // in the previous test.
  m["delivery_charge"] = " 12.5 ";
  m["local_id"] = nullptr;
  // guest_list is erased and then set to null; a null list reads as empty, so no guest is
  // selected.
  m["guest_list"] = nullptr;
  auto o = PosOrderModel::fromMap(m);
  ASSERT_TRUE(o) << o.error().message();
  EXPECT_TRUE(o->guestList.empty());
  EXPECT_EQ(o->guest(), nullptr);
  EXPECT_FALSE(o->isPaid);
  EXPECT_EQ(o->deliveryCharge, 12.5);
  // A null local_id is replaced by a generated 36-character id.
  EXPECT_EQ(o->localId.size(), 36u);

  // A line without id gets a fresh UUID on every read.
  json::object line = parseObject(fixtures::kPizzaLine);
  line.erase("id");
  auto a = ProductQty::fromMap(line);
  auto b = ProductQty::fromMap(line);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->id.size(), 36u);
  // Two reads of the same id-less line give different ids.
  EXPECT_NE(a->id, b->id);
}

TEST(OrderRecords, WriterWritesEveryKeyIncludingNulls) {
  const auto now = std::chrono::system_clock::now();
  PosOrderModel o = PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, now);
  const json::object m = o.toMap();
  const char* keys[] = {"count_id",
                        "local_id",
                        "cpds",
                        "createdAt",
                        "pds",
                        "other_charges",
                        "discount",
                        "kot_notes",
                        "is_paid",
                        "order_type",
                        "delivery_charge",
                        "guest_list",
                        "apply_service_tax",
                        "kot_list",
                        "print_bill_time",
                        "kot_time",
                        "guest_id",
                        "splitGuestList",
                        "app_order",
                        "modify",
                        "roundedBill"};
  // The count must match exactly, so no extra key such as paid_at appears on a new order.
  ASSERT_EQ(m.size(), std::size(keys));
  std::size_t i = 0;
  // Iteration follows insertion order, so this checks the writer's key order as well as the key
  // set.
  for (const auto& member : m) EXPECT_EQ(member.key(), keys[i++]);
  EXPECT_TRUE(m.at("discount").is_null());
  EXPECT_EQ(m.at("order_type"), "TAKE_OUT");
  EXPECT_TRUE(m.at("modify").as_bool());
  // Creation values: one selected whole-table guest; times kept to the written precision.
  ASSERT_EQ(o.guestList.size(), 1u);
  EXPECT_EQ(o.guest()->name, "Whole Table");
  EXPECT_TRUE(o.guest()->isWholeTable);
  auto back = PosOrderModel::fromMap(m);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, o);
}

TEST(OrderRecords, CopyWithReplacesOnlyWhatIsGivenAndClearsOnRequest) {
  const PosOrderModel o = readOrder(kDineInOrder);
  const PosOrderModel kept = o.copyWith({});
  EXPECT_EQ(kept, o);
  // An explicitly empty optional clears discount, while fields that are not named keep their
  // values.
  const PosOrderModel changed = o.copyWith(
      {.modify = false, .discount = std::optional<DiscountModel>{}, .guestId = std::optional<std::string>("g-1")});
  EXPECT_FALSE(changed.modify);
  EXPECT_FALSE(changed.discount);
  EXPECT_EQ(changed.guest()->name, "Guest 1");
  EXPECT_EQ(changed.localId, o.localId);
  EXPECT_EQ(changed.kotTime, o.kotTime);

  // Clearing cash leaves the other tenders, such as cardPayment, untouched.
  const GuestModel g = o.guestList[1].copyWith({.isPaid = true, .cash = std::optional<double>{}});
  EXPECT_TRUE(g.isPaid);
  EXPECT_FALSE(g.cash);
  EXPECT_TRUE(g.cardPayment);
  const ProductQty q = g.pds[0].copyWith({.quantity = 5});
  EXPECT_EQ(q.quantity, 5);
  EXPECT_EQ(q.id, g.pds[0].id);
  EXPECT_EQ((SerialNumberModel{3, 9}.copyWith({.orderCountId = 4})), (SerialNumberModel{4, 9}));
}

TEST(OrderRecords, PaidTimeIsWrittenLastOnlyOnceSetAndOlderOrdersReadWithoutIt) {
  const PosOrderModel open = readOrder(kDineInOrder);
  EXPECT_FALSE(open.paidAt);
  EXPECT_FALSE(open.toMap().contains("paid_at"));  // orders stored before keep their form
  // With no paid time set, paidTime falls back to createdAt.
  EXPECT_EQ(open.paidTime(), open.createdAt);

  const TimePoint paidAt = *parseIso8601("2026-12-15T10:30:00.250");
  const PosOrderModel paid = open.copyWith({.isPaid = true, .paidAt = std::optional<TimePoint>(paidAt)});
  const json::object m = paid.toMap();
  // Guards the m.end() - 1 dereferences below.
  ASSERT_FALSE(m.empty());
  EXPECT_EQ((m.end() - 1)->key(), "paid_at");
  EXPECT_EQ((m.end() - 1)->value(), "2026-12-15T10:30:00.250");
  EXPECT_EQ(paid.paidTime(), paidAt);
  auto back = PosOrderModel::fromMap(m);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(*back, paid);

  struct Case {
    json::value value;
    bool reads;
  };
  // A null paid_at reads as accepted, while a non-date string or a number fails with the key
  // "paid_at".
  for (const Case& c : {Case{nullptr, true}, Case{"yesterday", false}, Case{12, false}}) {
    json::object bad = m;
    bad["paid_at"] = c.value;
    auto read = PosOrderModel::fromMap(bad);
    EXPECT_EQ(read.has_value(), c.reads) << toJsonText(c.value);
    if (!read) {
      EXPECT_EQ(read.error().key, "paid_at");
    }
  }
}

// Every member replaced by every other kind of value: the reader answers, never crashes or throws.
TEST(OrderRecords, ReaderSurvivesAnyValueInAnyPlace) {
  // Over 300 of the replacements must be rejected, and the helper also requires each rejection to
  // name its key.
  EXPECT_GT(fixtures::readWithEveryValueReplaced<PosOrderModel>(kDineInOrder), 300u);
}

}  // namespace
}  // namespace kelvora
