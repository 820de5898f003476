#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/models/order_type.h"
#include "core/models/pos_order_model.h"
#include "core/models/table_model.h"
#include "core/observable.h"
#include "core/table/table_status.h"
#include "ui/shell/route_argument.h"

namespace kelvora {

class ServiceRegistry;

// What the home page shows and what its actions do, without a widget: the order-type buttons from the
// register's flags, the section, the status filter, the top bar's contents, and opening orders and
// tables. Pages are opened through the injected `navigate`, so tests see where a tap leads.
class OrderPlaceState : public QObject {
  Q_OBJECT
 public:
  using Navigate = std::function<void(const QString& route, const RouteArgument& argument)>;

  struct TypeButton {
    OrderType type;
    QString label;  // "Dine In", "Take Out", ...
    bool selected = false;
  };

  OrderPlaceState(ServiceRegistry& services, Navigate navigate, const RouteArgument& argument = {},
                  QObject* parent = nullptr);

  // The types the selected register offers, in the fixed order, with the selected one marked.
  std::vector<TypeButton> typeButtons() const;
  OrderType selectedOrderType() const { return selectedOrderType_; }
  void selectOrderType(OrderType type);

  std::optional<TableStatusType> tableStatusFilter() const { return tableStatusFilter_; }
  // A tap on a legend chip: the selected one clears the filter, another becomes it; the menu closes.
  void tapStatusChip(TableStatusType status);
  // "RUNNING *" for the filter, "PRINT BILL " otherwise.
  QString chipLabel(TableStatusType status) const;

  bool menuOpen() const { return menuOpen_; }
  void setMenuOpen(bool open);

  // Dine in is shown and the signed-in staff member has admin access.
  bool showsTableGroupButton() const;
  bool isAdmin() const;
  // No printer configured, or a ticket group without its printer.
  bool showsPrinterWarning() const;
  // The signed-in staff member's name, capitalised word by word.
  QString staffLabel() const;
  QString branchName() const;

  // Open orders of a take-out or delivery section, in store order.
  std::vector<PosOrderModel> openOrders(OrderType type) const;

  // The new-order tile of the take-out and delivery sections: a numbered order with its whole-table
  // guest, stored, then opened on the billing page. Returns the new order; none (and `refused`) when the
  // stored orders cannot be read now, so that it could not be stored.
  std::optional<PosOrderModel> startOrder(OrderType type);
  // A tap on a table: a free table (or one whose order is no longer stored) starts a dine-in order and is
  // linked to it; a linked table opens its order.
  void openTable(const TableModel& table);
  // A tap on an order tile: the payment page when a guest has paid, otherwise the billing page.
  void openOrder(const PosOrderModel& order);
  static QString routeForOrder(const PosOrderModel& order);

  static QString removeTableQuestion(const TableGroupModel& group, const TableModel& table);
  void removeTable(const TableModel& table);
  // Tables named "1" to `count` for a new group.
  static std::vector<TableModel> numberedTables(int count);
  TableGroupModel addTableGroup(const QString& name, int count);
  // Adds `count` tables named on from `tablesWhenOpened` (the group's count when the dialog opened).
  void addTables(const std::string& groupId, int tablesWhenOpened, int count);

  void openRoute(const QString& route) { navigate_(route, {}); }
  // Starts the download without waiting for it.
  void sync();
  void endShift() { navigate_(QStringLiteral("/shift-end"), {}); }
  // Signs the staff member out; the sign-in gate then asks for the next one.
  void logout();

 Q_SIGNALS:
  // Something the top bar or the type buttons show changed (register, staff, printers, branch).
  void changed();
  void selectedOrderTypeChanged(kelvora::OrderType type);
  void tableStatusFilterChanged();
  void menuOpenChanged(bool open);
  // An action was refused; the text says why.
  void refused(const QString& text);

 private:
  // True, and `refused` said why, when no new order can be stored now.
  bool refusesNewOrder();
  ServiceRegistry& services_;
  Navigate navigate_;
  OrderType selectedOrderType_ = OrderType::DINE_IN;
  std::optional<TableStatusType> tableStatusFilter_;
  bool menuOpen_ = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
