#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/models/pos_order_model.h"

namespace kelvora {

// The state of a table (or an order tile), in the order of the status legend.
enum class TableStatusType { BLANK, RUNNING, KOT, PRINT_BILL };

inline constexpr TableStatusType kAllTableStatuses[] = {TableStatusType::BLANK, TableStatusType::RUNNING,
                                                        TableStatusType::KOT, TableStatusType::PRINT_BILL};

// "BLANK", "RUNNING", "KOT", "PRINT_BILL".
std::string_view tableStatusName(TableStatusType status);
// "TableStatusType.KOT".
std::string tableStatusText(TableStatusType status);
std::optional<TableStatusType> parseTableStatus(std::string_view name);

// No order: BLANK; a printed bill: PRINT_BILL; a sent KOT: KOT; otherwise RUNNING.
TableStatusType orderStatus(const PosOrderModel* order);

// ARGB of a status (the 800 shades of blue grey, green, orange and blue); white for anything else.
uint32_t getTableStatusColor(TableStatusType status);
uint32_t tableStatusColorByOrder(const PosOrderModel* order);

}  // namespace kelvora
