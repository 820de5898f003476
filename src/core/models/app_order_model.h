#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/models/address_model.h"
#include "core/read_error.h"

namespace kelvora {

// One item of an app order, as the web app sent it.
struct OrderItem {
  std::string id = "id";  // app order items carry no identity of their own
  std::string itemName;
  int64_t itemQuantity = 0;
  double itemVarientPrice = 0;  // unit price

  static ReadResult<OrderItem> fromMap(const json::object& map);

  bool operator==(const OrderItem&) const = default;
};

// One add-on of an app order. App order add-ons are checked but never carried into a local order.
struct OrderItemAddon {
  std::string id;
  std::string itemAddonName;
  int64_t itemAddonQuantity = 0;
  double itemAddonPrice = 0;

  static ReadResult<OrderItemAddon> fromMap(const json::object& map);

  bool operator==(const OrderItemAddon&) const = default;
};

// An order placed through the client's web app, as the back office sends it. The map it was read
// from is kept whole: it is what an order record stores under "app_order" and writes back.
struct AppOrderModel {
  std::string id;  // "_id" on the back office
  std::string orderUserFullName;
  std::optional<double> orderGrandTotal;
  std::string orderPaymentType;  // "cash" is cash on delivery
  std::string orderDeliveryPhoneNumber;
  std::string orderBookingType;  // "pickup", "delivery" or "table"
  TimePoint createdAt;
  std::string orderCountId;  // the number staff know the order by, in its written form
  std::vector<OrderItem> orderItems;
  std::string orderStatus;         // "pending", "accepted", "in_process", "out_for_delivery", "cancel"
  std::string orderPaymentStatus;  // "success" is paid online
  double deliveryCharge = 0;
  std::optional<AddressModel> address;
  json::object source;

  static ReadResult<AppOrderModel> fromMap(const json::object& map);
  json::object toMap() const { return source; }

  bool operator==(const AppOrderModel&) const = default;
};

}  // namespace kelvora
