/*
 * Backs the home page's logic without any widget. It reads the register, staff member, printers,
 * ticket groups and branch from the service registry, and emits `changed` whenever any of those
 * observables changes. Taps become order creation, table edits or route changes through the
 * injected `navigate` callback. The object keeps only the selected order type, the status filter
 * and the menu flag; everything else is read fresh on each call. Order-starting paths first call
 * `refusesNewOrder`, which emits `refused` with the reason and stops the action.
 */
#include "ui/screens/order_place/order_place_state.h"

#include <algorithm>

#include "core/order/payment_rules.h"
#include "core/table/table_text.h"
#include "services/dine_in_service.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/printer_service.h"
#include "services/register_service.h"
#include "services/serial_number_service.h"
#include "services/service_registry.h"
#include "services/sync_handler.h"
#include "services/table_service.h"
#include "services/ticket_group_service.h"
#include "ui/order/new_order_refusal.h"

namespace kelvora {

namespace {

// Maps each order type to the register flag that enables it; the final false is reached only for a
// value outside the listed cases.
bool offers(const RegisterModel& reg, OrderType type) {
  switch (type) {
    case OrderType::DINE_IN:
      return reg.isDineIn;
    case OrderType::TAKE_OUT:
      return reg.isTakeOut;
    case OrderType::DELIVERY:
      return reg.isHomeDelivery;
    case OrderType::APP_ORDER:
      return reg.isWebApp;
    case OrderType::ONLINE_ORDER:
      return reg.isThirdParty;
  }
  return false;
}

QString fromStd(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

OrderPlaceState::OrderPlaceState(ServiceRegistry& services, Navigate navigate, const RouteArgument& argument,
                                 QObject* parent)
    : QObject(parent), services_(services), navigate_(std::move(navigate)) {
  // An order type carried in the route argument preselects that section; otherwise dine in stays
  // selected.
  if (const auto type = orderTypeOf(argument)) selectedOrderType_ = *type;
  // One generic lambda takes whatever each observable passes and ignores it, so a single handler
  // serves all five sources.
  auto changed = [this](const auto&...) { Q_EMIT this->changed(); };
  auto& registers = services.get<RegisterService>();
  subscriptions_.push_back(registers.currentRegister.subscribe(changed));
  subscriptions_.push_back(registers.posUser.subscribe(changed));
  subscriptions_.push_back(services.get<PrinterService>().printers.subscribe(changed));
  subscriptions_.push_back(services.get<TicketGroupService>().ticketGroups.subscribe(changed));
  subscriptions_.push_back(services.get<NewBranchService>().selectedBranch.subscribe(changed));
}

std::vector<OrderPlaceState::TypeButton> OrderPlaceState::typeButtons() const {
  std::vector<TypeButton> buttons;
  const auto& reg = services_.get<RegisterService>().currentRegister.get();
  // With no register selected there are no type buttons at all. Otherwise kAllOrderTypes fixes the
  // order: a register with only isDineIn and isTakeOut set yields exactly two buttons, in that
  // order.
  if (!reg) return buttons;
  for (OrderType type : kAllOrderTypes) {
    if (!offers(*reg, type)) continue;
    buttons.push_back({type, fromStd(capitalizeWords(spacedOrderTypeName(type))), type == selectedOrderType_});
  }
  return buttons;
}

void OrderPlaceState::selectOrderType(OrderType type) {
  // Reselecting the current type emits nothing, so listeners do not rebuild on a repeated tap.
  if (type == selectedOrderType_) return;
  selectedOrderType_ = type;
  Q_EMIT selectedOrderTypeChanged(type);
  Q_EMIT changed();
}

void OrderPlaceState::tapStatusChip(TableStatusType status) {
  // A second tap on the active chip clears the filter. For example, RUNNING then RUNNING leaves no
  // filter, while RUNNING then another status switches the filter to that status.
  if (tableStatusFilter_ == status)
    tableStatusFilter_.reset();
  else
    tableStatusFilter_ = status;
  // The menu is closed first, so menuOpenChanged is emitted before tableStatusFilterChanged.
  setMenuOpen(false);
  Q_EMIT tableStatusFilterChanged();
}

QString OrderPlaceState::chipLabel(TableStatusType status) const {
  std::string name(tableStatusName(status));
  std::ranges::replace(name, '_', ' ');
  // Underscores become spaces. The active filter's label ends in " *" and every other label in a
  // single space, so an unselected PRINT_BILL becomes "PRINT BILL ".
  return fromStd(name) + (tableStatusFilter_ == status ? QStringLiteral(" *") : QStringLiteral(" "));
}

void OrderPlaceState::setMenuOpen(bool open) {
  if (open == menuOpen_) return;
  menuOpen_ = open;
  Q_EMIT menuOpenChanged(open);
}

bool OrderPlaceState::isAdmin() const {
  const auto& staff = services_.get<RegisterService>().posUser.get();
  // With no signed-in staff member, the answer is false.
  return staff && staff->isAdminAccess;
}

bool OrderPlaceState::showsTableGroupButton() const {
  return selectedOrderType_ == OrderType::DINE_IN && isAdmin();
}

bool OrderPlaceState::showsPrinterWarning() const {
  // PrinterService checks its printers against the ticket groups passed in; the warning shows
  // whenever that check fails.
  return !services_.get<PrinterService>().isAllPrinterSetup(services_.get<TicketGroupService>());
}

QString OrderPlaceState::staffLabel() const {
  const auto& staff = services_.get<RegisterService>().posUser.get();
  return staff ? fromStd(capitalizeWords(staff->billingUserName)) : QString();
}

QString OrderPlaceState::branchName() const {
  const auto& branch = services_.get<NewBranchService>().selectedBranch.get();
  return branch ? fromStd(branch->branchName) : QString();
}

// Copies each unpaid order of the given type in list order; the result is a snapshot and does not
// follow later changes.
std::vector<PosOrderModel> OrderPlaceState::openOrders(OrderType type) const {
  std::vector<PosOrderModel> out;
  for (const auto& order : services_.get<OrderService>().orderList) {
    if (order.orderType == type && !order.isPaid) out.push_back(order);
  }
  return out;
}

bool OrderPlaceState::refusesNewOrder() {
  // Returns a reason only when an order cannot be started; the given text is passed to
  // newOrderRefusal for building that reason.
  auto refusal = newOrderRefusal(services_.get<OrderService>(), QStringLiteral("No new order can be started"));
  if (refusal) Q_EMIT refused(*refusal);
  return refusal.has_value();
}

std::optional<PosOrderModel> OrderPlaceState::startOrder(OrderType type) {
  auto& orders = services_.get<OrderService>();
  // The refusal check runs before generateBillNo, so a refused start never asks for a bill number.
  if (refusesNewOrder()) return std::nullopt;
  std::string countId = services_.get<SerialNumberService>().generateBillNo();
  PosOrderModel order =
      orders.addOrder(PosOrderModel::createWithWholeTable(std::move(countId), type, orders.clock().now()));
  // A dine-in order is only returned, without navigating; take-out and delivery orders open the
  // billing page straight away.
  if (type == OrderType::DINE_IN) return order;
  navigate_(QStringLiteral("/billing"), OrderId{order.localId});
  return order;
}

void OrderPlaceState::openTable(const TableModel& table) {
  if (table.isLinked()) {
    if (const auto order = services_.get<OrderService>().populate(*table.orderId)) {
      openOrder(*order);
      return;
    }
    // The linked order is no longer stored: the table is free in all but its link.
  }
  if (refusesNewOrder()) return;
  // An empty result means storing failed, which gets its own refusal text instead of the
  // newOrderRefusal reason.
  const auto order = services_.get<DineInService>().startAtTable(table);
  if (!order) {
    Q_EMIT refused(QStringLiteral("No new order can be started: it could not be stored."));
    return;
  }
  navigate_(QStringLiteral("/billing"), OrderId{order->localId});
}

QString OrderPlaceState::routeForOrder(const PosOrderModel& order) {
  // If any guest has paid, for example one guest of a split bill, the order resumes at /payment
  // instead of /billing.
  const bool anyPaid = anyGuestPaid(order);
  return anyPaid ? QStringLiteral("/payment") : QStringLiteral("/billing");
}

void OrderPlaceState::openOrder(const PosOrderModel& order) {
  navigate_(routeForOrder(order), OrderId{order.localId});
}

QString OrderPlaceState::removeTableQuestion(const TableGroupModel& group, const TableModel& table) {
  return QStringLiteral("Do you went to delete this (%1 - %2) table?").arg(fromStd(group.name), fromStd(table.name));
}

void OrderPlaceState::removeTable(const TableModel& table) {
  services_.get<TableService>().removeTable(table.id);
}

std::vector<TableModel> OrderPlaceState::numberedTables(int count) {
  std::vector<TableModel> tables;
  // Names start at "1"; a count of zero or less yields an empty list.
  for (int i = 1; i <= count; ++i) tables.push_back(TableModel::create(std::to_string(i)));
  return tables;
}

TableGroupModel OrderPlaceState::addTableGroup(const QString& name, int count) {
  return services_.get<TableService>().addTableGroup(name.toStdString(), numberedTables(count));
}

void OrderPlaceState::addTables(const std::string& groupId, int tablesWhenOpened, int count) {
  auto& tables = services_.get<TableService>();
  // Names continue after the count when the dialog opened: with tablesWhenOpened 4 and count 3 the
  // new tables are "5", "6" and "7", each added separately to groupId.
  for (int i = 1; i <= count; ++i) tables.addTable(TableModel::create(std::to_string(tablesWhenOpened + i)), groupId);
}

void OrderPlaceState::sync() {
  // Hands the whole registry to syncHandler.
  syncHandler(services_);
}

void OrderPlaceState::logout() {
  // Removes the POS user from RegisterService.
  services_.get<RegisterService>().removePosUser();
}

}  // namespace kelvora
