#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/models/order_type.h"

namespace kelvora {

// An order named by its local_id: the page reads the current order from OrderService, so that it never
// works on a copy that has gone stale.
struct OrderId {
  std::string localId;
  bool operator==(const OrderId&) const = default;
};

// A branch of the account, by its back-office id (the branch form opened to edit one).
struct BranchId {
  std::string id;
  bool operator==(const BranchId&) const = default;
};

// The one argument a page is opened with: nothing, an order, an order type (the section of the order
// place screen to show), or a branch.
using RouteArgument = std::variant<std::monostate, OrderId, OrderType, BranchId>;

inline std::optional<std::string> orderIdOf(const RouteArgument& argument) {
  if (const auto* id = std::get_if<OrderId>(&argument)) return id->localId;
  return std::nullopt;
}

inline std::optional<OrderType> orderTypeOf(const RouteArgument& argument) {
  if (const auto* type = std::get_if<OrderType>(&argument)) return *type;
  return std::nullopt;
}

}  // namespace kelvora
