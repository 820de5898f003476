#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "ui/shell/route_argument.h"

class QCheckBox;

namespace kelvora {

class CustomButton;
class ServiceRegistry;

// What the order settings panel asks of the screen that opened it.
struct OrderSettingsHooks {
  std::function<void(const QString& route, const RouteArgument& argument)> push;
  std::function<void(const QString& route, const RouteArgument& argument)> replace;
  std::function<void(const QString& question, std::function<void(bool yes)> answer)> confirm;
  std::function<void(const QString& text)> toast;
  std::function<void()> close;                 // closes the panel's sheet
  std::function<void(bool right)> toggleSide;  // the billing screen's "Position"
  std::function<void()> openNotes;             // "Add Notes", after the panel closed
  // The discount and charges dialogs of the payment side; empty while they are not available.
  std::function<void()> openDiscount;
  std::function<void()> openCharges;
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

 Q_SIGNALS:
  void orderChanged();

 private:
  void follow();
  void store(const std::function<PosOrderModel(const PosOrderModel&)>& build);
  void say(const QString& text);
  ServiceRegistry& services_;
  std::string localId_;
  OrderSettingsHooks hooks_;
  std::optional<PosOrderModel> order_;
  Subscription following_;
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

 private:
  void refresh();
  OrderSettingsState* state_ = nullptr;
  std::vector<CustomButton*> buttons_;
  QCheckBox* position_ = nullptr;
  QCheckBox* rounded_ = nullptr;
};

}  // namespace kelvora
