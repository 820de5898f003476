/*
 * Maps table statuses to names and colours, parses names back, and derives a table's status from
 * its order. A printed-bill time takes precedence over a KOT time.
 */
#include "core/table/table_status.h"

namespace kelvora {

std::string_view tableStatusName(TableStatusType status) {
  switch (status) {
    case TableStatusType::BLANK:
      return "BLANK";
    case TableStatusType::RUNNING:
      return "RUNNING";
    case TableStatusType::KOT:
      return "KOT";
    case TableStatusType::PRINT_BILL:
      return "PRINT_BILL";
  }
  // Reached only for a value outside the enum. The empty name matches no status in
  // parseTableStatus.
  return "";
}

std::string tableStatusText(TableStatusType status) {
  return "TableStatusType." + std::string(tableStatusName(status));
}

std::optional<TableStatusType> parseTableStatus(std::string_view name) {
  // A linear search over kAllTableStatuses; an unknown or differently cased name gives nullopt.
  for (TableStatusType s : kAllTableStatuses) {
    if (tableStatusName(s) == name) return s;
  }
  return std::nullopt;
}

TableStatusType orderStatus(const PosOrderModel* order) {
  if (order == nullptr) return TableStatusType::BLANK;
  if (order->printBillTime) return TableStatusType::PRINT_BILL;
  if (order->kotTime) return TableStatusType::KOT;
  return TableStatusType::RUNNING;
}

uint32_t getTableStatusColor(TableStatusType status) {
  switch (status) {
    case TableStatusType::BLANK:
      return 0xFF37474F;
    case TableStatusType::RUNNING:
      return 0xFF2E7D32;
    case TableStatusType::KOT:
      return 0xFFEF6C00;
    case TableStatusType::PRINT_BILL:
      return 0xFF1565C0;
  }
  // White is reached only for a value outside the enum.
  return 0xFFFFFFFF;
}

uint32_t tableStatusColorByOrder(const PosOrderModel* order) {
  return getTableStatusColor(orderStatus(order));
}

}  // namespace kelvora
