#include "core/order/order_price_summary_model.h"

#include "core/order/money.h"

namespace kelvora {

namespace {

void addBilledLines(OrderPriceSummaryModel& s, const std::vector<ProductQty>& lines) {
  for (const ProductQty& line : lines) {
    const auto qty = static_cast<double>(line.quantity);
    s.subTotal += qty * (line.price + line.tax);
    for (const AddonsModel& addon : line.addons) s.subTotal += qty * addon.itemAddonPrice();
    s.totalItems += 1;
  }
}

}  // namespace

OrderPriceSummaryModel OrderPriceSummaryModel::fromOrder(const PosOrderModel& order,
                                                         std::span<const ServiceTaxModel> serviceTaxList) {
  OrderPriceSummaryModel s;
  const GuestModel* g = order.guest();

  // Billed lines: a guest pays for its own fired lines; the whole table for every unpaid guest's.
  if (g == nullptr || !g->isWholeTable) {
    if (g != nullptr) {
      s.guestNames.push_back(g->name);
      addBilledLines(s, g->firedPds);
    }
  } else {
    for (const GuestModel& guest : order.guestList) {
      if (guest.isPaid || guest.firedPds.empty()) continue;
      s.guestNames.push_back(guest.name);
      addBilledLines(s, guest.firedPds);
    }
  }
  if (!order.splitGuestList.empty()) {
    s.guestNames.push_back("(Split " + std::to_string(order.splitGuestList.size()) + ")");
  }

  if (order.discount) {
    const DiscountModel& d = *order.discount;
    if (d.isFlat) {
      // A flat discount that would take the whole sub-total (or more) is not applied at all.
      s.discountAmount = toCents(d.value) < toCents(s.subTotal) ? d.value : 0;
    } else {
      s.discountAmount = d.value * s.subTotal / 100;
      s.isFlatDiscount = false;
      s.discountPercent = d.value;
    }
  }

  for (const OtherChargeModel& charge : order.otherCharges) s.otherChargeTotal += charge.value;
  s.discountedTotal = s.subTotal - s.discountAmount;

  if (order.applyServiceTax) {
    const std::string_view typeKey = orderTypeKey(order.orderType);
    for (const ServiceTaxModel& tax : serviceTaxList) {
      if (tax.serviceTaxFor != typeKey) continue;
      s.isFlatServiceTax = tax.serviceTaxTypeIsFlat;
      if (tax.serviceTaxTypeIsFlat) {
        s.serviceTaxAmount = tax.serviceTaxTotalFlatAmount;
      } else if (tax.serviceTaxIsDivided) {
        s.serviceTaxAmount = (tax.serviceTaxSgst + tax.serviceTaxCgst) * s.discountedTotal / 100;
        s.serviceTaxPercent += tax.serviceTaxCgst + tax.serviceTaxSgst;
      } else {
        s.serviceTaxAmount = tax.serviceTaxTotalPercentage * s.discountedTotal / 100;
        s.serviceTaxPercent += tax.serviceTaxTotalPercentage;
      }
    }
  }

  s.deliveryCharge = order.deliveryCharge;
  s.totalAmount = s.discountedTotal + s.otherChargeTotal + s.serviceTaxAmount;
  if (order.roundedBill) {
    s.roundedTotal = ceilToWholeAmount(s.totalAmount);
    s.roundAdjust = s.roundedTotal - s.totalAmount;
  } else {
    s.roundAdjust = 0;
    s.roundedTotal = s.totalAmount;
  }

  // Tenders come from the selected guest only, also when it is the whole table.
  if (g != nullptr) {
    s.cash = g->cash.value_or(0);
    s.card = g->cardPayment ? g->cardPayment->amount : 0;
    s.credit = g->credit ? g->credit->amount : 0;
    s.online = g->onlinePayment ? g->onlinePayment->amount : 0;
    s.loyalty = g->loyalty;
    s.wallet = g->wallet;
  }
  s.totalPaid = s.cash + s.card + s.credit + s.online + s.loyalty + s.wallet;
  s.balance = s.roundedTotal - s.totalPaid;
  s.hasDue = isDue(s.balance);
  for (double tender : {s.cash, s.card, s.online, s.credit, s.loyalty, s.wallet}) {
    if (isDue(tender)) s.tenderCount += 1;
  }
  return s;
}

std::vector<std::string> OrderPriceSummaryModel::paymentMethodNames() const {
  std::vector<std::string> names;
  const std::pair<const char*, double> tenders[] = {{"Cash", cash},     {"Card", card},       {"Online", online},
                                                    {"Credit", credit}, {"loyalty", loyalty}, {"Wallet", wallet}};
  for (const auto& [name, amount] : tenders) {
    if (isDue(amount)) names.emplace_back(name);
  }
  return names;
}

std::string OrderPriceSummaryModel::discountPercentText() const {
  return isFlatDiscount ? std::string() : percentageText(discountPercent);
}

std::string OrderPriceSummaryModel::serviceTaxPercentText() const {
  return isFlatServiceTax ? std::string() : percentageText(serviceTaxPercent);
}

}  // namespace kelvora
