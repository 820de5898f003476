#pragma once

#include <optional>
#include <string_view>

namespace kelvora {

// Kind of order; written in maps as the bare value name.
enum class OrderType { DINE_IN, TAKE_OUT, DELIVERY, APP_ORDER, ONLINE_ORDER };

inline constexpr OrderType kAllOrderTypes[] = {OrderType::DINE_IN, OrderType::TAKE_OUT, OrderType::DELIVERY,
                                               OrderType::APP_ORDER, OrderType::ONLINE_ORDER};

// "DINE_IN", "TAKE_OUT", ...
std::string_view orderTypeName(OrderType type);
// The lower-case name service taxes use to say which orders they apply to: "dine_in", "take_out", ...
std::string_view orderTypeKey(OrderType type);
// Exact name only; anything else is none.
std::optional<OrderType> parseOrderType(std::string_view name);

}  // namespace kelvora
