/*
 * Maps the App Order section's status and booking-type filters to names, labels and the back
 * office's "order_status" strings. It decides which orders each filter lists and which actions a
 * tile offers. It also formats a tile's texts and colour from an AppOrderModel and turns an
 * accepted app order into a local PosOrderModel. ACCEPTED has no back-office status, so
 * appOrderListed lists nothing under it, and acceptedOrderListed fills that filter from local
 * orders instead. Comparisons with back-office values are exact and case-sensitive.
 */
#include "core/online/app_order_rules.h"

#include <algorithm>

#include "core/models/model_reading.h"
#include "core/order/money.h"
#include "core/text_case.h"

namespace kelvora {

namespace {

// Turns "OUT_FOR_DELIVERY" into "OUT FOR DELIVERY" so that the label and badge functions can case
// it word by word.
std::string spaced(std::string_view name) {
  std::string out(name);
  std::ranges::replace(out, '_', ' ');
  return out;
}

}  // namespace

std::string_view appOrderStatusName(AppOrderStatus status) {
  switch (status) {
    case AppOrderStatus::NEW_ORDER:
      return "NEW_ORDER";
    case AppOrderStatus::ACCEPTED:
      return "ACCEPTED";
    case AppOrderStatus::CANCELED:
      return "CANCELED";
    case AppOrderStatus::IN_PROCESS:
      return "IN_PROCESS";
    case AppOrderStatus::OUT_FOR_DELIVERY:
      return "OUT_FOR_DELIVERY";
  }
  // Reached only for a value outside the enum, which falls back to the first status's name.
  return "NEW_ORDER";
}

std::string appOrderStatusText(AppOrderStatus status) {
  // For example, IN_PROCESS gives "_AppOrderStatus.IN_PROCESS".
  return "_AppOrderStatus." + std::string(appOrderStatusName(status));
}

std::string appOrderStatusLabel(AppOrderStatus status) {
  // For example, OUT_FOR_DELIVERY is spaced and then capitalised word by word into "Out For
  // Delivery".
  return capitalizeWords(spaced(appOrderStatusName(status)));
}

std::string_view appOrderTypeName(AppOrderType type) {
  switch (type) {
    case AppOrderType::ALL:
      return "ALL";
    case AppOrderType::PICKUP:
      return "PICKUP";
    case AppOrderType::DELIVERY:
      return "DELIVERY";
    case AppOrderType::TABLE:
      return "TABLE";
  }
  return "ALL";
}

std::string appOrderTypeText(AppOrderType type) {
  return "_AppOrderType." + std::string(appOrderTypeName(type));
}

std::string appOrderTypeLabel(AppOrderType type) {
  return capitalizeWords(spaced(appOrderTypeName(type)));
}

std::optional<std::string_view> backOfficeStatus(AppOrderStatus status) {
  switch (status) {
    case AppOrderStatus::NEW_ORDER:
      return "pending";
    case AppOrderStatus::ACCEPTED:
      return std::nullopt;
    case AppOrderStatus::CANCELED:
      return "cancel";
    case AppOrderStatus::IN_PROCESS:
      return "in_process";
    case AppOrderStatus::OUT_FOR_DELIVERY:
      return "out_for_delivery";
  }
  return std::nullopt;
}

bool appOrderListed(const AppOrderModel& order, AppOrderStatus status, AppOrderType type) {
  const auto wanted = backOfficeStatus(status);
  // An unmapped filter (ACCEPTED) or a status that does not match exactly hides the order whatever
  // the booking type.
  if (!wanted || order.orderStatus != *wanted) return false;
  switch (type) {
    case AppOrderType::ALL:
      return true;
    case AppOrderType::PICKUP:
      return order.orderBookingType == "pickup";
    case AppOrderType::DELIVERY:
      return order.orderBookingType == "delivery";
    case AppOrderType::TABLE:
      return order.orderBookingType == "table";
  }
  return false;
}

bool acceptedOrderListed(const PosOrderModel& order) {
  // The booking-type filter plays no part here; any unpaid local order of type APP_ORDER is
  // listed.
  return order.orderType == OrderType::APP_ORDER && !order.isPaid;
}

AppOrderActions appOrderActions(AppOrderStatus status) {
  switch (status) {
    case AppOrderStatus::NEW_ORDER:
      // A cancelled order can be accepted again but not cancelled twice. Out-for-delivery orders
      // only offer delivery assignment, and ACCEPTED and IN_PROCESS offer nothing.
      return {.accept = true, .cancel = true, .assignDelivery = false};
    case AppOrderStatus::CANCELED:
      return {.accept = true, .cancel = false, .assignDelivery = false};
    case AppOrderStatus::OUT_FOR_DELIVERY:
      return {.accept = false, .cancel = false, .assignDelivery = true};
    case AppOrderStatus::ACCEPTED:
    case AppOrderStatus::IN_PROCESS:
      return {};
  }
  return {};
}

std::optional<std::string_view> appOrderIdOf(const PosOrderModel& order) {
  // This yields none when the order carries no app-order map, the map has no "_id", or "_id" is
  // not a string. The view points into the order's map, so it is valid only while that order lives
  // unchanged.
  const json::value* id = order.appOrder ? order.appOrder->if_contains("_id") : nullptr;
  if (id == nullptr || !id->is_string()) return std::nullopt;
  return std::string_view(id->get_string());
}

std::string appOrderIdText(const AppOrderModel& order) {
  return "APP ORDER ID : " + order.orderCountId;
}

std::string appOrderTotalText(const AppOrderModel& order) {
  return order.orderGrandTotal ? numToAmount(*order.orderGrandTotal) : std::string("--");
}

std::string appOrderBookingText(const AppOrderModel& order) {
  return capitalizeWords(order.orderBookingType);
}

std::string appOrderStatusBadge(const AppOrderModel& order) {
  // Only "out_for_delivery" is shortened; "in_process" becomes "IN PROCESS" after spacing and
  // upper-casing.
  const std::string status = order.orderStatus == "out_for_delivery" ? std::string("ofd") : order.orderStatus;
  return toUpperUtf8(spaced(status));
}

std::optional<uint32_t> appOrderStatusColor(const AppOrderModel& order) {
  // Any other status, such as "in_process", gets no colour and keeps the default text colour.
  if (order.orderStatus == "accepted") return kAppOrderGreen;
  if (order.orderStatus == "pending") return kAppOrderDeepOrange;
  if (order.orderStatus == "cancel") return kAppOrderRed;
  if (order.orderStatus == "out_for_delivery") return kAppOrderBlue;
  return std::nullopt;
}

std::string appOrderPaymentText(const AppOrderModel& order) {
  // Cash shows as "COD". For example, status "pending" with type "cash" gives "Pending (COD)".
  const std::string type =
      order.orderPaymentType == "cash" ? std::string("COD") : capitalizeWords(order.orderPaymentType);
  return capitalizeWords(order.orderPaymentStatus) + " (" + type + ")";
}

AppOrderPaymentIcon appOrderPaymentIcon(const AppOrderModel& order) {
  // A successful payment wins even for a cash order, so the cash check only applies to unpaid
  // orders.
  if (order.orderPaymentStatus == "success") return AppOrderPaymentIcon::paid;
  if (order.orderPaymentType == "cash") return AppOrderPaymentIcon::cashOnDelivery;
  return AppOrderPaymentIcon::unpaid;
}

std::string acceptAppOrderQuestion(const AppOrderModel& order) {
  return "Do you want to accept order id - " + order.orderCountId + "?";
}

std::string cancelAppOrderQuestion(const AppOrderModel& order) {
  return "Do you want to cancel order id " + order.orderCountId + "?";
}

PosOrderModel orderFromAppOrder(const AppOrderModel& appOrder, std::string countId, TimePoint now) {
  std::vector<ProductQty> lines;
  lines.reserve(appOrder.orderItems.size());
  for (const OrderItem& item : appOrder.orderItems) {
    // Each app item becomes one line, with its variant price passed for both price arguments and
    // its quantity kept.
    lines.push_back(ProductQty::create(item.id, "", item.itemName, "", item.itemVarientPrice, item.itemVarientPrice,
                                       item.itemQuantity, false, 0, CourseType::MAIN_COURSE));
  }
  // The single guest is named after the customer and carries every line plus the delivery phone
  // number.
  GuestModel guest = GuestModel::create(appOrder.orderUserFullName, now, true)
                         .copyWith({.pds = std::move(lines), .contactNo = appOrder.orderDeliveryPhoneNumber});
  // The id is copied before the guest is moved into the order, because the moved-from guest can no
  // longer be read.
  const std::string guestId = guest.localId;
  PosOrderModel order =
      PosOrderModel::create(std::move(countId), {std::move(guest)}, guestId, OrderType::APP_ORDER, now);
  // The back office's source map is kept on the order; appOrderIdOf later finds the "_id" there.
  order.appOrder = appOrder.source;
  // The creation time comes from the app order, not from `now`.
  order.createdAt = toRecordTime(appOrder.createdAt);
  // This replaces any other charges with exactly one delivery charge for the app order's fee.
  order.otherCharges = {OtherChargeModel::create(kDeliveryChargeName, appOrder.deliveryCharge)};
  order.modify = false;
  return order;
}

}  // namespace kelvora
