/*
 * Guards and applies bill-wide changes to one stored order, found by its local id: a discount and
 * other charges. OrderAdjustments keeps a copy of the order and reloads it at every stored
 * revision, emitting changed only when the copy differs. Each change method first calls mayChange,
 * which reloads the order and checks in turn that it is still open, unpaid, accepted by the
 * caller's optional refusal and passes billChangeRefusal; the first reason found is toasted. Only
 * then is a copyWith of the order written through OrderService and reloaded.
 */
#include "ui/order/order_adjustments.h"

#include "core/models/discount_model.h"
#include "core/order/payment_rules.h"
#include "services/order_service.h"
#include "services/other_charge_service.h"
#include "services/service_registry.h"

namespace kelvora {

QString settledBillText() {
  return QStringLiteral("This order is settled: its bill can no longer change.");
}

std::optional<QString> billChangeRefusal(const PosOrderModel& order) {
  // Paid is checked first, so a fully paid order gets the settled text rather than the guest text.
  if (order.isPaid) return settledBillText();
  if (anyGuestPaid(order)) {
    return QStringLiteral(
        "A guest has already paid a share of this bill: its discount, charges, service tax and "
        "rounding can no longer change.");
  }
  return std::nullopt;
}

OrderAdjustments::OrderAdjustments(ServiceRegistry& services, std::string localId,
                                   std::function<void(const QString&)> toast, Refusal refusal, QObject* parent)
    : QObject(parent),
      services_(services),
      localId_(std::move(localId)),
      toast_(std::move(toast)),
      refusal_(std::move(refusal)) {
  order_ = services_.get<OrderService>().populate(localId_);
  // Every stored change moves the revision, also the one that settles the order and takes it off the open list.
  following_ = services_.get<OrderService>().storedOrdersRevision.subscribe([this](const auto&) { reload(); });
}

void OrderAdjustments::reload() {
  auto now = services_.get<OrderService>().populate(localId_);
  // The comparison keeps revisions that leave this order unchanged from emitting changed.
  if (now == order_) return;
  order_ = std::move(now);
  Q_EMIT changed();
}

std::optional<QString> OrderAdjustments::checkAmount(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Required");
  if (!parseAmount(text.toStdString())) return QStringLiteral("Enter an amount");
  return std::nullopt;
}

bool OrderAdjustments::mayChange() {
  reload();
  std::optional<QString> refused;
  // A missing order refuses first, and the paid check comes before the caller's refusal. This
  // order is what makes order_ safe to dereference in the change methods after a true result.
  if (!order_)
    refused = QStringLiteral("This order is no longer open");
  else if (order_->isPaid)
    refused = settledBillText();
  else if (refusal_)
    refused = refusal_(*order_);
  // Runs only when nothing refused earlier; since paid is already caught above, this adds the
  // guest-paid reason.
  if (order_ && !refused) refused = billChangeRefusal(*order_);
  if (refused && toast_) toast_(*refused);
  return !refused;
}

bool OrderAdjustments::applyDiscount(const QString& name, bool isFlat, double value) {
  if (!mayChange()) return false;
  services_.get<OrderService>().updateOrder(
      order_->copyWith({.discount = DiscountModel::create(name.toStdString(), isFlat, value)}));
  reload();
  return true;
}

const ObservableList<OtherChargeModel>& OrderAdjustments::definedCharges() const {
  return services_.get<OtherChargeService>().otherChargeList.view();
}

// False when the order is no longer found.
bool OrderAdjustments::chargeApplied(const std::string& chargeId) const {
  return order_ && hasCharge(*order_, chargeId);
}

bool OrderAdjustments::toggleCharge(const OtherChargeModel& charge) {
  if (!mayChange()) return false;
  services_.get<OrderService>().updateOrder(
      order_->copyWith({.otherCharges = toggledCharges(order_->otherCharges, charge)}));
  reload();
  return true;
}

bool OrderAdjustments::addCharge(const QString& name, double value) {
  if (!mayChange()) return false;
  const OtherChargeModel charge = services_.get<OtherChargeService>().addOtherCharge(name.toStdString(), value);
  // A charge already on the order is left there, because toggleCharge would take it off. The
  // charge stays defined either way, and toggleCharge checks mayChange again.
  if (hasCharge(*order_, charge.id)) return true;
  return toggleCharge(charge);
}

}  // namespace kelvora
