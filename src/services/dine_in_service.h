#pragma once

#include <expected>
#include <optional>
#include <string>

#include "core/models/pos_order_model.h"
#include "core/models/table_model.h"
#include "core/order/table_moves.h"
#include "services/service.h"

namespace kelvora {

class Clock;
class OrderService;
class SerialNumberService;
class TableService;

// Table service between orders: moving a party to another table, joining two tables, handing guests
// and lines over. Each action's changes reach the disk together (one write group), so a power cut
// keeps the action whole or not at all; within it they are still made in the order that would lose
// nothing between two of them: the receiving order (or the new table link) first, the giving order
// after. A step the order store refuses puts back what the action had changed already. A write that
// fails later is kept and retried by the store, whose health the shell shows.
class DineInService final : public Service {
 public:
  explicit DineInService(ServiceEnv env);
  // The services the actions change; set once at start-up.
  void attach(OrderService& orders, TableService& tables, SerialNumberService& serials);

  struct Done {
    std::string orderId;  // the order the action leaves the guests at (a new one at a free table)
    std::string message;  // what was done, in plain words
  };
  using Result = std::expected<Done, std::string>;

  // A new dine-in order (its bill number, the order, the table's link) seated at `table`, in one write group:
  // a power cut never leaves the order without its table. None when the order could not be stored.
  std::optional<PosOrderModel> startAtTable(const TableModel& table);
  // The order's link moves to the free table `tableId`; its old table becomes free.
  Result moveOrder(const std::string& orderId, const std::string& tableId);
  // `fromId` joins `intoId` (guests, lines, KOTs, tenders) and is removed; its table becomes free.
  Result combineOrders(const std::string& intoId, const std::string& fromId);
  // The chosen guests and lines go to another open order.
  Result transferToOrder(const std::string& fromId, const std::string& intoId, const TransferChoice& choice);
  // The chosen guests and lines go to a new dine-in order seated at the free table `tableId`.
  Result transferToTable(const std::string& fromId, const std::string& tableId, const TransferChoice& choice);

  // A table that can take an order: no link, or a link to an order no longer stored.
  bool isFree(const TableModel& table) const;
  // The open (unpaid) order seated at the table, if any.
  std::optional<PosOrderModel> openOrderAt(const TableModel& table) const;

 private:
  std::optional<TableAndGroupModel> tableById(const std::string& tableId) const;
  void freeTablesOf(const std::string& orderId, const std::string& exceptTableId = {});

  const Clock& clock_;
  RecordStore& store_;
  OrderService* orders_ = nullptr;
  TableService* tables_ = nullptr;
  SerialNumberService* serials_ = nullptr;
};

}  // namespace kelvora
