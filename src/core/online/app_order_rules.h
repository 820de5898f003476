#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/models/app_order_model.h"
#include "core/models/pos_order_model.h"

namespace kelvora {

// The status filter of the App Order section. ACCEPTED lists local orders, not app orders.
enum class AppOrderStatus { NEW_ORDER, ACCEPTED, CANCELED, IN_PROCESS, OUT_FOR_DELIVERY };
inline constexpr std::array kAllAppOrderStatuses{AppOrderStatus::NEW_ORDER, AppOrderStatus::ACCEPTED,
                                                 AppOrderStatus::CANCELED, AppOrderStatus::IN_PROCESS,
                                                 AppOrderStatus::OUT_FOR_DELIVERY};

// The booking-type filter of the App Order section.
enum class AppOrderType { ALL, PICKUP, DELIVERY, TABLE };
inline constexpr std::array kAllAppOrderTypes{AppOrderType::ALL, AppOrderType::PICKUP, AppOrderType::DELIVERY,
                                              AppOrderType::TABLE};

// "NEW_ORDER"; "_AppOrderStatus.NEW_ORDER"; "New Order".
std::string_view appOrderStatusName(AppOrderStatus status);
std::string appOrderStatusText(AppOrderStatus status);
std::string appOrderStatusLabel(AppOrderStatus status);
// "PICKUP"; "_AppOrderType.PICKUP"; "Pickup".
std::string_view appOrderTypeName(AppOrderType type);
std::string appOrderTypeText(AppOrderType type);
std::string appOrderTypeLabel(AppOrderType type);

// The back office's "order_status" a filter lists; none for ACCEPTED.
std::optional<std::string_view> backOfficeStatus(AppOrderStatus status);
// Whether the app order is listed under the status and the booking type.
bool appOrderListed(const AppOrderModel& order, AppOrderStatus status, AppOrderType type);

// The local orders listed under Accepted: open app orders, whatever the booking-type filter.
bool acceptedOrderListed(const PosOrderModel& order);

// Which actions a tile offers under a status filter.
struct AppOrderActions {
  bool accept = false;
  bool cancel = false;
  bool assignDelivery = false;
  bool operator==(const AppOrderActions&) const = default;
};
AppOrderActions appOrderActions(AppOrderStatus status);

// The texts and colours of an app order's tile.
inline constexpr const char* kAppOrderOtp = "4721";  // the web app issues no code yet; one fixed stand-in
inline constexpr uint32_t kAppOrderGreen = 0xFF388E3C;
inline constexpr uint32_t kAppOrderRed = 0xFFD32F2F;
inline constexpr uint32_t kAppOrderBlue = 0xFF1976D2;
inline constexpr uint32_t kAppOrderDeepOrange = 0xFFF4511E;  // deep orange, shade 600

// The back office's "_id" of the app order a local order was made from; none for any other order.
std::optional<std::string_view> appOrderIdOf(const PosOrderModel& order);

// "APP ORDER ID : 1001".
std::string appOrderIdText(const AppOrderModel& order);
// numToAmount of the grand total; "--" when the back office sent none.
std::string appOrderTotalText(const AppOrderModel& order);
// "Delivery".
std::string appOrderBookingText(const AppOrderModel& order);
// "PENDING", "IN PROCESS", "OFD", "CANCEL".
std::string appOrderStatusBadge(const AppOrderModel& order);
// ARGB of the badge; none for the default text colour.
std::optional<uint32_t> appOrderStatusColor(const AppOrderModel& order);
// "Pending (COD)", "Success (Card)".
std::string appOrderPaymentText(const AppOrderModel& order);
enum class AppOrderPaymentIcon { paid, cashOnDelivery, unpaid };
AppOrderPaymentIcon appOrderPaymentIcon(const AppOrderModel& order);

std::string acceptAppOrderQuestion(const AppOrderModel& order);
std::string cancelAppOrderQuestion(const AppOrderModel& order);

inline constexpr const char* kDeliveryChargeName = "Delivery Charge";
// Said on the billing screen when an app order's KOT went out but the back office did not take the news.
inline constexpr const char* kAppOrderNotInProcessMessage =
    "The KOT was sent, but the back office could not be told that this app order is in process.";

// The local order an accepted app order becomes: locked, of type APP_ORDER, one whole-table guest named
// after the customer holding the items as unfired lines, the delivery fee as an other charge.
PosOrderModel orderFromAppOrder(const AppOrderModel& appOrder, std::string countId, TimePoint now);

}  // namespace kelvora
