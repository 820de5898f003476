#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/models/pos_order_model.h"
#include "core/models/table_model.h"
#include "core/text_case.h"  // capitalizeWords, which the table texts use

namespace kelvora {

// The short relative age from `then` to `now` without prefix or suffix: "now", "1m", "12m", "~1h",
// "5h", "~1d", "3d", "~1mo", "4mo", "~1y", "3y". A time in the future reads "now".
std::string shortRelativeAge(TimePoint then, TimePoint now);

// Where an order is: "Ground Floor 4" for a seated order, else its type ("Take Out", "Dine In").
std::string tableNameByOrder(const PosOrderModel& order, const std::optional<TableAndGroupModel>& place);

// The order type's name with spaces ("TAKE OUT").
std::string spacedOrderTypeName(OrderType type);

}  // namespace kelvora
