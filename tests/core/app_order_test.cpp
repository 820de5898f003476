// App orders as the back office sends them: their reading rules, the texts and colours of their tiles,
// the filters of the App Order section, and the local order an accepted one becomes.
#include <gtest/gtest.h>

#include <functional>

#include "core/json.h"
#include "core/models/app_order_model.h"
#include "core/online/app_order_rules.h"

namespace kelvora {
namespace {

// The map sets each optional key to null and carries `vendor_key`, a key the model does not read,
// so that round trips can be checked.
json::object appOrderMap() {
  auto parsed = parseJson(R"({
    "_id": "ao-1", "order_user_full_name": "Maya Fernandes", "order_table_number": null,
    "order_grand_total": 27.5, "order_payment_type": "cash", "order_note": null,
    "order_delivery_phone_number": "5550110001", "order_booking_type": "delivery",
    "createdAt": "2026-12-15T10:04:05.000Z", "order_count_id": 1001,
    "order_items": [
      {"item_name": "Margherita", "item_quantity": 2, "item_image": null, "item_varient_price": 9.5},
      {"item_name": "Lemonade", "item_quantity": 1, "item_image": "https://img/l.png", "item_varient_price": 3}],
    "order_addons_items": [
      {"_id": "ad-1", "item_addon_name": "Extra Cheese", "item_addon_quantity": 1, "image_url": null,
       "item_addon_price": 1.5}],
    "order_status": "pending", "order_payment_status": "pending", "order_via": "web_app",
    "delivery_charge": 3.5,
    "address_id": {"_id": "ad", "address_lat": 40.7, "address_lng": -73.9, "full_name": "Maya",
                   "phone_number": "5550110001", "address_details": "Flat 2", "address_gps": "12 Elm St",
                   "email": null},
    "order_status_note": null, "vendor_key": [1, 2]})");
  // The literal is fixed and must parse to an object, so the result is not checked.
  return parsed->get_object();
}

// `change` edits the map before it is read. When reading fails, the test records a failure with
// the error message and goes on with an empty model.
AppOrderModel appOrder(const std::function<void(json::object&)>& change = {}) {
  auto map = appOrderMap();
  if (change) change(map);
  auto read = AppOrderModel::fromMap(map);
  EXPECT_TRUE(read.has_value()) << (read ? "" : read.error().message());
  return read ? *read : AppOrderModel{};
}

TEST(AppOrderModelTest, ReadsTheBackOfficeMapAndKeepsItWhole) {
  const auto map = appOrderMap();
  const AppOrderModel o = appOrder();
  EXPECT_EQ(o.id, "ao-1");
  // The count id is a number in the map but is held as text.
  EXPECT_EQ(o.orderCountId, "1001");
  ASSERT_EQ(o.orderItems.size(), 2u);
  // Items carry no `_id`, so each one is read with the id "id".
  EXPECT_EQ(o.orderItems[0].id, "id");
  EXPECT_EQ(o.orderItems[0].itemQuantity, 2);
  EXPECT_DOUBLE_EQ(o.orderItems[1].itemVarientPrice, 3);
  EXPECT_EQ(o.orderGrandTotal, 27.5);
  ASSERT_TRUE(o.address.has_value());
  EXPECT_EQ(o.address->addressGps, "12 Elm St");
  // The time is parsed with the same `parseIso8601` used elsewhere, so the check does not depend
  // on the time zone.
  EXPECT_EQ(o.createdAt, *parseIso8601("2026-12-15T10:04:05.000Z"));
  // Keys the terminal never reads go back out unchanged.
  EXPECT_EQ(toJsonText(o.toMap()), toJsonText(map));
}

TEST(AppOrderModelTest, OptionalAndValidatedKeysMayBeNullOrMissing) {
  // A null total, a null address and a missing note are accepted, and a table number or status
  // note given as text is read.
  const AppOrderModel o = appOrder([](json::object& m) {
    m["order_grand_total"] = nullptr;
    m["address_id"] = nullptr;
    m.erase("order_note");
    m["order_table_number"] = "T4";
    m["order_status_note"] = "late";
  });
  EXPECT_FALSE(o.orderGrandTotal.has_value());
  EXPECT_FALSE(o.address.has_value());
  // With no total, the tile shows "--" instead of an amount.
  EXPECT_EQ(appOrderTotalText(o), "--");
}

// Each case breaks one key and expects the error to name it by its path, with array indexes and
// nested keys, as in `order_items[1].item_quantity`.
TEST(AppOrderModelTest, AMalformedOrderFailsNamingTheKey) {
  struct Case {
    const char* what;
    std::function<void(json::object&)> change;
    const char* key;
  } cases[] = {
      {"no id", [](json::object& m) { m.erase("_id"); }, "_id"},
      {"name null", [](json::object& m) { m["order_user_full_name"] = nullptr; }, "order_user_full_name"},
      {"total as text", [](json::object& m) { m["order_grand_total"] = "27.5"; }, "order_grand_total"},
      {"table number", [](json::object& m) { m["order_table_number"] = 4; }, "order_table_number"},
      {"count as text", [](json::object& m) { m["order_count_id"] = "1001"; }, "order_count_id"},
      {"bad time", [](json::object& m) { m["createdAt"] = "yesterday"; }, "createdAt"},
      {"item quantity", [](json::object& m) { m["order_items"].as_array()[1].as_object()["item_quantity"] = 1.5; },
       "order_items[1].item_quantity"},
      {"item image", [](json::object& m) { m["order_items"].as_array()[0].as_object()["item_image"] = 3; },
       "order_items[0].item_image"},
      {"add-on price",
       [](json::object& m) { m["order_addons_items"].as_array()[0].as_object().erase("item_addon_price"); },
       "order_addons_items[0].item_addon_price"},
      {"no add-on list", [](json::object& m) { m.erase("order_addons_items"); }, "order_addons_items"},
      {"via", [](json::object& m) { m["order_via"] = nullptr; }, "order_via"},
      {"delivery charge null", [](json::object& m) { m["delivery_charge"] = nullptr; }, "delivery_charge"},
      {"address gps", [](json::object& m) { m["address_id"].as_object().erase("address_gps"); },
       "address_id.address_gps"},
      {"address lat", [](json::object& m) { m["address_id"].as_object()["address_lat"] = "40.7"; },
       "address_id.address_lat"},
      {"status note", [](json::object& m) { m["order_status_note"] = json::array{}; }, "order_status_note"},
  };
  // Every case starts from a fresh map, so only one key is broken at a time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto map = appOrderMap();
    c.change(map);
    auto read = AppOrderModel::fromMap(map);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().key, c.key);
  }
}

// The text is the status capitalised, followed by "(COD)" for cash or the capitalised type
// otherwise. The icon is paid on success, cash-on-delivery for pending cash, and unpaid in every
// other case.
TEST(AppOrderTileTest, PaymentStatusAndIcons) {
  struct Case {
    const char* type;
    const char* paymentStatus;
    const char* text;
    AppOrderPaymentIcon icon;
  } cases[] = {
      {"cash", "pending", "Pending (COD)", AppOrderPaymentIcon::cashOnDelivery},
      {"cash", "success", "Success (COD)", AppOrderPaymentIcon::paid},
      {"card", "success", "Success (Card)", AppOrderPaymentIcon::paid},
      {"upi", "pending", "Pending (Upi)", AppOrderPaymentIcon::unpaid},
      {"card", "failed", "Failed (Card)", AppOrderPaymentIcon::unpaid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AppOrderModel o = appOrder([&](json::object& m) {
      m["order_payment_type"] = c.type;
      m["order_payment_status"] = c.paymentStatus;
    });
    EXPECT_EQ(appOrderPaymentText(o), c.text);
    EXPECT_EQ(appOrderPaymentIcon(o), c.icon);
  }
}

// Badges are upper case with underscores read as spaces, except out-for-delivery, which becomes
// "OFD"; in-process has no colour.
TEST(AppOrderTileTest, StatusBadgeAndColour) {
  struct Case {
    const char* status;
    const char* badge;
    std::optional<uint32_t> colour;
  } cases[] = {
      {"pending", "PENDING", kAppOrderDeepOrange}, {"accepted", "ACCEPTED", kAppOrderGreen},
      {"cancel", "CANCEL", kAppOrderRed},          {"out_for_delivery", "OFD", 0xFF1976D2u},
      {"in_process", "IN PROCESS", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const AppOrderModel o = appOrder([&](json::object& m) { m["order_status"] = c.status; });
    EXPECT_EQ(appOrderStatusBadge(o), c.badge);
    EXPECT_EQ(appOrderStatusColor(o), c.colour);
  }
  const AppOrderModel o = appOrder();
  EXPECT_EQ(appOrderIdText(o), "APP ORDER ID : 1001");
  // The total is shown with two decimals: 27.5 becomes "27.50".
  EXPECT_EQ(appOrderTotalText(o), "27.50");
  EXPECT_EQ(appOrderBookingText(o), "Delivery");
  EXPECT_EQ(acceptAppOrderQuestion(o), "Do you want to accept order id - 1001?");
  EXPECT_EQ(cancelAppOrderQuestion(o), "Do you want to cancel order id 1001?");
}

TEST(AppOrderSectionRulesTest, FilterLabelsAndActions) {
  std::vector<std::string> labels;
  // Labels come in the order of `kAllAppOrderStatuses` and `kAllAppOrderTypes`.
  for (auto s : kAllAppOrderStatuses) labels.push_back(appOrderStatusLabel(s));
  EXPECT_EQ(labels, (std::vector<std::string>{"New Order", "Accepted", "Canceled", "In Process", "Out For Delivery"}));
  labels.clear();
  for (auto t : kAllAppOrderTypes) labels.push_back(appOrderTypeLabel(t));
  EXPECT_EQ(labels, (std::vector<std::string>{"All", "Pickup", "Delivery", "Table"}));
  EXPECT_EQ(appOrderStatusText(AppOrderStatus::OUT_FOR_DELIVERY), "_AppOrderStatus.OUT_FOR_DELIVERY");
  EXPECT_EQ(appOrderTypeText(AppOrderType::PICKUP), "_AppOrderType.PICKUP");

  EXPECT_EQ(appOrderActions(AppOrderStatus::NEW_ORDER), (AppOrderActions{.accept = true, .cancel = true}));
  // A cancelled order can still be accepted, but not cancelled again.
  EXPECT_EQ(appOrderActions(AppOrderStatus::CANCELED), (AppOrderActions{.accept = true}));
  EXPECT_EQ(appOrderActions(AppOrderStatus::IN_PROCESS), AppOrderActions{});
  EXPECT_EQ(appOrderActions(AppOrderStatus::OUT_FOR_DELIVERY), (AppOrderActions{.assignDelivery = true}));
}

// An order is listed when its status matches the chosen status and either the type filter is ALL
// or it matches the booking type.
TEST(AppOrderSectionRulesTest, StatusAndBookingTypeFilters) {
  const AppOrderModel pendingPickup = appOrder([](json::object& m) { m["order_booking_type"] = "pickup"; });
  const AppOrderModel cancelled = appOrder([](json::object& m) { m["order_status"] = "cancel"; });
  EXPECT_TRUE(appOrderListed(pendingPickup, AppOrderStatus::NEW_ORDER, AppOrderType::ALL));
  EXPECT_TRUE(appOrderListed(pendingPickup, AppOrderStatus::NEW_ORDER, AppOrderType::PICKUP));
  EXPECT_FALSE(appOrderListed(pendingPickup, AppOrderStatus::NEW_ORDER, AppOrderType::DELIVERY));
  EXPECT_FALSE(appOrderListed(pendingPickup, AppOrderStatus::CANCELED, AppOrderType::ALL));
  EXPECT_TRUE(appOrderListed(cancelled, AppOrderStatus::CANCELED, AppOrderType::DELIVERY));
  // Accepted lists local orders, never app orders, even one the back office calls accepted.
  const AppOrderModel accepted = appOrder([](json::object& m) { m["order_status"] = "accepted"; });
  EXPECT_FALSE(appOrderListed(accepted, AppOrderStatus::ACCEPTED, AppOrderType::ALL));
}

// Accepting gives a locked, unpaid order with the app order's creation time rather than `now`, and
// the app order's map is kept whole inside it.
TEST(AppOrderAcceptTest, TheLocalOrderIsLockedWithTheItemsGuestAndDeliveryCharge) {
  const AppOrderModel o = appOrder();
  const TimePoint now = *parseIso8601("2026-12-15T12:00:00");
  const PosOrderModel order = orderFromAppOrder(o, "S12", now);
  EXPECT_EQ(order.countId, "S12");
  EXPECT_EQ(order.orderType, OrderType::APP_ORDER);
  EXPECT_FALSE(order.modify);
  EXPECT_FALSE(order.isPaid);
  EXPECT_EQ(order.createdAt, o.createdAt);
  ASSERT_TRUE(order.appOrder.has_value());
  EXPECT_EQ(toJsonText(*order.appOrder), toJsonText(appOrderMap()));
  ASSERT_EQ(order.otherCharges.size(), 1u);
  EXPECT_EQ(order.otherCharges[0].name, "Delivery Charge");
  EXPECT_DOUBLE_EQ(order.otherCharges[0].value, 3.5);
  // The delivery charge of 3.5 becomes the one other charge, and the order's own delivery charge
  // stays 0.
  EXPECT_DOUBLE_EQ(order.deliveryCharge, 0);  // the fee is the other charge, not counted twice
  EXPECT_TRUE(order.pds.empty());
  ASSERT_EQ(order.guestList.size(), 1u);
  // The single guest is the whole table, takes its name from `order_user_full_name` and its number
  // from `order_delivery_phone_number`, and is the selected guest.
  const GuestModel& guest = order.guestList[0];
  EXPECT_EQ(order.guestId, guest.localId);
  EXPECT_EQ(guest.name, "Maya Fernandes");
  EXPECT_EQ(guest.contactNo, "5550110001");
  EXPECT_TRUE(guest.isWholeTable);
  EXPECT_TRUE(guest.firedPds.empty());
  // Only `order_items` become lines: the Extra Cheese add-on item adds none. The lines are
  // unfired, so a later fire sends them to the kitchen.
  ASSERT_EQ(guest.pds.size(), 2u);
  const ProductQty& line = guest.pds[0];
  EXPECT_EQ(line.productId, "id");
  EXPECT_EQ(line.productName, "Margherita");
  // An app item has no variant, so the id and name are empty; price and MRP both come from
  // `item_varient_price`, with no tax.
  EXPECT_EQ(line.variantId, "");
  EXPECT_EQ(line.variantName, "");
  EXPECT_EQ(line.quantity, 2);
  EXPECT_DOUBLE_EQ(line.price, 9.5);
  EXPECT_DOUBLE_EQ(line.mrp, 9.5);
  EXPECT_DOUBLE_EQ(line.tax, 0);
  EXPECT_FALSE(line.isVeg);
  EXPECT_EQ(line.course, CourseType::MAIN_COURSE);
  EXPECT_TRUE(line.addons.empty());
  // Both items read with the id "id", so each line needs its own fresh id to stay distinct.
  EXPECT_NE(guest.pds[0].id, guest.pds[1].id);
  // It is an order record like any other: written and read back, it is the same.
  auto back = PosOrderModel::fromMap(order.toMap());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, order);
}

}  // namespace
}  // namespace kelvora
