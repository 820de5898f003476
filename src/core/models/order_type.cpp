/*
 * Maps each order type to two spellings, the upper-case name stored in order maps and the
 * lower-case key service taxes use, and turns a stored name back into a type.
 */
#include "core/models/order_type.h"

namespace kelvora {

std::string_view orderTypeName(OrderType type) {
  switch (type) {
    case OrderType::DINE_IN:
      return "DINE_IN";
    case OrderType::TAKE_OUT:
      return "TAKE_OUT";
    case OrderType::DELIVERY:
      return "DELIVERY";
    case OrderType::APP_ORDER:
      return "APP_ORDER";
    case OrderType::ONLINE_ORDER:
      return "ONLINE_ORDER";
  }
  // Reached only by a value outside the five enumerators, which is then written as a dine-in
  // order.
  return "DINE_IN";
}

std::string_view orderTypeKey(OrderType type) {
  switch (type) {
    case OrderType::DINE_IN:
      return "dine_in";
    case OrderType::TAKE_OUT:
      return "take_out";
    case OrderType::DELIVERY:
      return "delivery";
    case OrderType::APP_ORDER:
      return "app_order";
    case OrderType::ONLINE_ORDER:
      return "online_order";
  }
  return "dine_in";
}

std::optional<OrderType> parseOrderType(std::string_view name) {
  for (OrderType t : kAllOrderTypes) {
    // Compares against the upper-case names only and is case-sensitive, so "dine_in" gives none.
    if (orderTypeName(t) == name) return t;
  }
  return std::nullopt;
}

}  // namespace kelvora
