#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "core/models/pos_order_model.h"
#include "core/models/table_model.h"
#include "core/observable.h"
#include "core/order/table_moves.h"
#include "ui/shell/route_argument.h"

class QCheckBox;

namespace kelvora {

class AppDialog;
class CustomButton;
class Navigator;
class OrderAdjustments;
class ServiceRegistry;

// Which tables the floor picker lets staff choose.
enum class TablePick {
  freeTable,        // "Move Order": a table with no open order
  otherOrder,       // "Combine Order": a table seated with another open order
  freeOrOtherOrder  // "Transfer Order": either
};

// What the order settings panel asks of the screen that opened it.
struct OrderSettingsHooks {
  std::function<void(const QString& route, const RouteArgument& argument)> push;
  // Back to `route` (the order place page) in place of the pages above it.
  std::function<void(const QString& route, const RouteArgument& argument)> replace;
  std::function<void(const QString& question, std::function<void(bool yes)> answer)> confirm;
  std::function<void(const QString& text)> toast;
  std::function<void()> close;                 // closes the panel's sheet
  std::function<void(bool right)> toggleSide;  // the billing screen's "Position"; empty: not offered
  std::function<void()> openNotes;             // "Add Notes", after the panel closed
  std::function<void()> openDiscount;          // the discount dialog for the order
  std::function<void()> openCharges;           // the charges dialog for the order
  // The floor as a picker: `canPick` says which tables may be chosen; answers the table, or none.
  std::function<void(TablePick kind, std::function<bool(const TableModel&)> canPick,
                     std::function<void(std::optional<TableModel>)> answer)>
      pickTable;
  // The order's guests and lines to hand over, or none when the dialog was left.
  std::function<void(const PosOrderModel& order, std::function<void(std::optional<TransferChoice>)> answer)>
      chooseTransfer;
  // A bill on the bill printers (through the previews); `handedOver` runs once it went on its way.
  std::function<std::expected<void, QString>(const PosOrderModel& bill, std::function<void()> handedOver)> printBill;
};

// The order-wide actions of the settings panel, without a widget; each works on the stored order.
class OrderSettingsState : public QObject {
  Q_OBJECT
 public:
  OrderSettingsState(ServiceRegistry& services, std::string localId, OrderSettingsHooks hooks,
                     QObject* parent = nullptr);

  const std::optional<PosOrderModel>& order() const { return order_; }

  void discount();
  static QString serviceTaxQuestion(const PosOrderModel& order);
  void serviceTax();
  void charges();
  void payEntireBill();
  void deleteOrder();
  void course();
  void addNotes();
  void position(bool right);
  void roundedBill(bool on);
  // "Other Services" and the bills of "Bill & Payments".
  void moveOrder();
  void combineOrder();
  void transferOrder();
  void printEntireBill();
  void printIndividualBill();
  // Whether the table may be chosen in the picker of `kind` for this order.
  bool canPick(TablePick kind, const TableModel& table) const;
  // A print is being handed to the printers: further taps are ignored until it has gone.
  bool busy() const { return busy_; }

 Q_SIGNALS:
  void orderChanged();
  void busyChanged(bool busy);

 private:
  void follow();
  void setBusy(bool busy);
  // Tells what an action of the dine-in service did and closes the panel.
  void finish(const std::string& message);
  void printBills(std::vector<PosOrderModel> bills);
  // Stores the changed order; a paid one is not changed (said why).
  void store(const std::function<PosOrderModel(const PosOrderModel&)>& build);
  // True, and said why when it is paid, when the order is gone or paid: its bill is no longer changed.
  bool refusedAsSettled();
  void say(const QString& text);
  ServiceRegistry& services_;
  std::string localId_;
  OrderSettingsHooks hooks_;
  std::optional<PosOrderModel> order_;
  Subscription following_;
  bool busy_ = false;
};

// The order settings panel: four tinted columns of buttons ("Discount & Charges", "Bill & Payments",
// "Other Services", "More"), shown in a sheet over the billing and payment screens.
class SettingsSection : public QWidget {
  Q_OBJECT
 public:
  SettingsSection(ServiceRegistry& services, std::string localId, bool orderPanelRight, OrderSettingsHooks hooks,
                  QWidget* parent = nullptr);

  OrderSettingsState& state() const { return *state_; }
  CustomButton* button(const QString& label) const;
  QCheckBox* positionSwitch() const { return position_; }
  QCheckBox* roundedSwitch() const { return rounded_; }
  QWidget* busyNote() const { return busyNote_; }

 private:
  void refresh();
  QWidget* busyNote_ = nullptr;
  OrderSettingsState* state_ = nullptr;
  std::vector<CustomButton*> buttons_;
  QCheckBox* position_ = nullptr;
  QCheckBox* rounded_ = nullptr;
};

// Shows the panel for the order `localId` in a sheet over `screen`, every hook wired: the navigator's
// routes, questions, toasts, the discount, charges and notes dialogs. `toggleSide` is the screen's own
// "Position" (empty on a screen without an order panel, where the switch is not shown). The discount and
// charges dialogs work on `adjustments` when given (the screen's own rules), else on their own.
AppDialog* showOrderSettings(QWidget* screen, ServiceRegistry& services, Navigator& navigator, std::string localId,
                             bool orderPanelRight, std::function<void(bool right)> toggleSide,
                             OrderAdjustments* adjustments = nullptr);

}  // namespace kelvora
