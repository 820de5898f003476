#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "core/models/other_charge_model.h"
#include "core/models/pos_order_model.h"
#include "core/observable.h"

namespace kelvora {

class ServiceRegistry;

// What a page says when asked to change the bill of a paid order: the back office may already have it.
QString settledBillText();
// Why the order's bill-wide amounts (discount, other charges, service tax, rounding) cannot change now: the
// order is paid, or a guest has paid its part (which those amounts were shared into); none when they can.
std::optional<QString> billChangeRefusal(const PosOrderModel& order);

// What an order costs beyond its lines, without a widget: its discount and its other charges, read
// from the stored order (by local_id, at every stored change) and changed through OrderService. The
// discount and charge dialogs work on it, from the payment screen and from the order settings panel.
class OrderAdjustments : public QObject {
  Q_OBJECT
 public:
  // Says why the order may not change now (none: it may); a settled or removed order never may.
  using Refusal = std::function<std::optional<QString>(const PosOrderModel& order)>;

  OrderAdjustments(ServiceRegistry& services, std::string localId, std::function<void(const QString&)> toast,
                   Refusal refusal = {}, QObject* parent = nullptr);

  const std::string& localId() const { return localId_; }
  const std::optional<PosOrderModel>& order() const { return order_; }

  // The text of an amount field: "Required" when empty, and a message when it holds no amount.
  static std::optional<QString> checkAmount(const QString& text);

  // Puts the discount on the order, replacing any earlier one. False (and said why) when refused.
  bool applyDiscount(const QString& name, bool isFlat, double value);
  // The charges the terminal offers, and whether one is on the order.
  const ObservableList<OtherChargeModel>& definedCharges() const;
  bool chargeApplied(const std::string& chargeId) const;
  // A charge on the order is taken off; another is put first.
  bool toggleCharge(const OtherChargeModel& charge);
  // A new charge, kept for later orders and put on this one.
  bool addCharge(const QString& name, double value);

 Q_SIGNALS:
  void changed();

 private:
  void reload();
  bool mayChange();

  ServiceRegistry& services_;
  std::string localId_;
  std::function<void(const QString&)> toast_;
  Refusal refusal_;
  std::optional<PosOrderModel> order_;
  Subscription following_;
};

}  // namespace kelvora
