/*
 * Carries out the table actions on OrderService, TableService and SerialNumberService, which
 * attach must set before any other call, as their pointers start null. Actions given order ids
 * re-read those orders with populate and run the matching refusal rule, so a screen's stale copy
 * is never written back. Their writes run inside one RecordStore write group. Order writes are
 * checked by reading the order back, and on a mismatch the writes already made are undone before a
 * failure is returned.
 */
#include "services/dine_in_service.h"

#include "core/clock.h"
#include "services/order_service.h"
#include "services/serial_number_service.h"
#include "services/table_service.h"
#include "store/record_store.h"

namespace kelvora {

namespace {

constexpr const char* kOrderGone = "This order is no longer open";
constexpr const char* kOtherGone = "The other order is no longer open";
constexpr const char* kTableGone = "That table is no longer on the floor";
// Appended, leading space included, to each failure after a store step, once earlier writes of the
// action have been undone or none were made.
constexpr const char* kNothingChanged = " Nothing was changed; try again.";

std::string tableText(const TableAndGroupModel& place) {
  return "Table " + place.table.name;
}

}  // namespace

// Only the clock and the record store come from the environment; the services come later through
// attach.
DineInService::DineInService(ServiceEnv env) : clock_(env.clock), store_(env.store) {}

void DineInService::attach(OrderService& orders, TableService& tables, SerialNumberService& serials) {
  orders_ = &orders;
  tables_ = &tables;
  serials_ = &serials;
}

bool DineInService::isFree(const TableModel& table) const {
  // A link to an order populate no longer finds counts as free, so a stale link never blocks a
  // table.
  return !table.isLinked() || !orders_->populate(*table.orderId);
}

std::optional<PosOrderModel> DineInService::openOrderAt(const TableModel& table) const {
  if (!table.isLinked()) return std::nullopt;
  auto order = orders_->populate(*table.orderId);
  // A paid order that is still stored gives none here, though isFree still calls its table taken.
  if (!order || order->isPaid) return std::nullopt;
  return order;
}

std::optional<TableAndGroupModel> DineInService::tableById(const std::string& tableId) const {
  // Linear scan of every group; the first table with the id wins and is returned with a copy of
  // its group.
  for (const auto& group : tables_->tableGroups) {
    for (const auto& table : group.tables) {
      if (table.id == tableId) return TableAndGroupModel{group, table};
    }
  }
  return std::nullopt;
}

// Every table still linked to the order is freed, not only the first.
void DineInService::freeTablesOf(const std::string& orderId, const std::string& exceptTableId) {
  // Collected first, so no updateTable call runs while tableGroups is being walked.
  std::vector<TableModel> linked;
  for (const auto& group : tables_->tableGroups) {
    for (const auto& table : group.tables) {
      if (table.orderId == orderId && table.id != exceptTableId) linked.push_back(table);
    }
  }
  for (const auto& table : linked) tables_->updateTable(table.copyWith(std::nullopt));
}

std::optional<PosOrderModel> DineInService::startAtTable(const TableModel& table) {
  // Held to the end of the function, so the bill number, the new order and the table link are
  // grouped.
  RecordStore::WriteGroup together(store_);
  const PosOrderModel order = orders_->addOrder(
      PosOrderModel::createWithWholeTable(serials_->generateBillNo(), OrderType::DINE_IN, clock_.now()));
  // A bill number was already drawn; it stays used when the order is not stored, and the table
  // keeps no link.
  if (!orders_->populate(order.localId)) return std::nullopt;
  tables_->updateTable(table.copyWith(order.localId));
  return order;
}

DineInService::Result DineInService::moveOrder(const std::string& orderId, const std::string& tableId) {
  const auto order = orders_->populate(orderId);
  if (!order) return std::unexpected(kOrderGone);
  if (auto refused = moveRefusal(*order)) return std::unexpected(*refused);
  const auto target = tableById(tableId);
  if (!target) return std::unexpected(kTableGone);
  // Tested before isFree, which would otherwise report the order's own table as not free.
  if (target->table.orderId == orderId) return std::unexpected("The order is already at this table");
  if (!isFree(target->table)) return std::unexpected(tableText(*target) + " is not free");
  RecordStore::WriteGroup together(store_);
  // Linked at the new table before the old one is freed: a stop in between leaves it at both, never at none.
  tables_->updateTable(target->table.copyWith(orderId));
  // The target is excepted, so only the order's other tables, however many, are unlinked.
  freeTablesOf(orderId, tableId);
  return Done{orderId, "The order moved to " + target->group.name + " " + target->table.name};
}

DineInService::Result DineInService::combineOrders(const std::string& intoId, const std::string& fromId) {
  const auto into = orders_->populate(intoId);
  if (!into) return std::unexpected(kOrderGone);
  const auto from = orders_->populate(fromId);
  if (!from) return std::unexpected(kOtherGone);
  if (auto refused = combineRefusal(*into, *from)) return std::unexpected(*refused);
  // Read before any write, while the giving order is still seated at its table.
  const std::string fromPlace = tableNameByOrder(*from, *tables_);
  const PosOrderModel combined = combinedOrder(*into, *from, fromPlace);
  RecordStore::WriteGroup together(store_);
  // The receiving order first, then the other one goes, then its table: a stop in between leaves the
  // guests on both orders (or a table linked to no stored order, which shows free), never on neither.
  orders_->updateOrder(combined);
  // Nothing else has changed yet, so a mismatch needs no undo.
  if (orders_->populate(intoId) != combined)
    return std::unexpected(std::string("The combined order could not be stored.") + kNothingChanged);
  orders_->removeOrder(fromId);
  if (orders_->populate(fromId)) {
    // Puts back the receiving order as read at the start, undoing the combine write.
    orders_->updateOrder(*into);
    return std::unexpected(std::string("The other order could not be removed.") + kNothingChanged);
  }
  freeTablesOf(fromId);
  return Done{intoId, fromPlace + " joined this table"};
}

DineInService::Result DineInService::transferToOrder(const std::string& fromId, const std::string& intoId,
                                                     const TransferChoice& choice) {
  const auto from = orders_->populate(fromId);
  if (!from) return std::unexpected(kOrderGone);
  const auto into = orders_->populate(intoId);
  if (!into) return std::unexpected(kOtherGone);
  if (auto refused = transferRefusal(*from, *into, choice)) return std::unexpected(*refused);
  // Worked out on the two copies just read, before any write; none leaves both orders untouched.
  const auto moved = transferLines(*from, *into, choice, clock_.now());
  if (!moved) return std::unexpected(std::string("The transfer could not be worked out.") + kNothingChanged);
  RecordStore::WriteGroup together(store_);
  // The receiving order first, as for a combine.
  orders_->updateOrder(moved->into);
  if (orders_->populate(intoId) != moved->into)
    return std::unexpected(std::string("The receiving order could not be stored.") + kNothingChanged);
  orders_->updateOrder(moved->from);
  if (orders_->populate(fromId) != moved->from) {
    // The giving order failed to store, so the receiving one is put back as read.
    orders_->updateOrder(*into);
    return std::unexpected(std::string("This order could not be stored.") + kNothingChanged);
  }
  return Done{intoId, "Transferred to " + tableNameByOrder(moved->into, *tables_)};
}

DineInService::Result DineInService::transferToTable(const std::string& fromId, const std::string& tableId,
                                                     const TransferChoice& choice) {
  const auto from = orders_->populate(fromId);
  if (!from) return std::unexpected(kOrderGone);
  const auto target = tableById(tableId);
  if (!target) return std::unexpected(kTableGone);
  if (!isFree(target->table)) return std::unexpected(tableText(*target) + " is not free");
  // Checked on a stand-in first, so that a refused transfer issues no bill number.
  PosOrderModel fresh = PosOrderModel::createWithWholeTable("", OrderType::DINE_IN, clock_.now());
  if (auto refused = transferRefusal(*from, fresh, choice)) return std::unexpected(*refused);
  // Rebuilt with a real bill number and a new time; the refusal is not checked again on it.
  fresh = PosOrderModel::createWithWholeTable(serials_->generateBillNo(), OrderType::DINE_IN, clock_.now());
  const auto moved = transferLines(*from, fresh, choice, clock_.now());
  if (!moved) return std::unexpected(std::string("The transfer could not be worked out.") + kNothingChanged);
  RecordStore::WriteGroup together(store_);
  // The table first (linked to an order not yet stored it shows free), then the new order, then this one.
  tables_->updateTable(target->table.copyWith(moved->into.localId));
  orders_->addOrder(moved->into);
  // On failure the table link just made is removed, leaving the table as it was; the drawn bill
  // number stays used.
  if (orders_->populate(moved->into.localId) != moved->into) {
    freeTablesOf(moved->into.localId);
    return std::unexpected(std::string("The new order could not be stored.") + kNothingChanged);
  }
  orders_->updateOrder(moved->from);
  if (orders_->populate(fromId) != moved->from) {
    freeTablesOf(moved->into.localId);
    // Both earlier writes are undone: the table is unlinked and the new order removed.
    orders_->removeOrder(moved->into.localId);
    return std::unexpected(std::string("This order could not be stored.") + kNothingChanged);
  }
  return Done{moved->into.localId, "Transferred to " + target->group.name + " " + target->table.name};
}

}  // namespace kelvora
