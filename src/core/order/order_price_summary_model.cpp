#include "core/order/order_price_summary_model.h"

#include "core/order/money.h"

#include <algorithm>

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

void addTenders(OrderPriceSummaryModel& s, const GuestModel& g) {
  s.cash += g.cash.value_or(0);
  s.card += g.cardPayment ? g.cardPayment->amount : 0;
  s.credit += g.credit ? g.credit->amount : 0;
  s.online += g.onlinePayment ? g.onlinePayment->amount : 0;
  s.loyalty += g.loyalty;
  s.wallet += g.wallet;
}

// Everything after the billed lines and the tenders: discount, charges, service tax, rounding, balance.
// `entireSubTotal` is the sub-total of every guest's fired lines: the order-level flat amounts are shared
// out in proportion to it (orderShare).
void completeSummary(OrderPriceSummaryModel& s, const PosOrderModel& order,
                     std::span<const ServiceTaxModel> serviceTaxList, double entireSubTotal) {
  const double share = s.orderShare;
  if (order.discount) {
    const DiscountModel& d = *order.discount;
    if (d.isFlat) {
      // A flat discount that would take the whole order's sub-total (or more) is not applied at all.
      s.discountAmount = toCents(d.value) < toCents(entireSubTotal) ? d.value * share : 0;
    } else {
      s.discountAmount = d.value * s.subTotal / 100;
      s.isFlatDiscount = false;
      s.discountPercent = d.value;
    }
  }

  for (const OtherChargeModel& charge : order.otherCharges) s.otherChargeTotal += charge.value * share;
  s.discountedTotal = s.subTotal - s.discountAmount;

  if (order.applyServiceTax) {
    const std::string_view typeKey = orderTypeKey(order.orderType);
    for (const ServiceTaxModel& tax : serviceTaxList) {
      if (tax.serviceTaxFor != typeKey) continue;
      s.isFlatServiceTax = tax.serviceTaxTypeIsFlat;
      if (tax.serviceTaxTypeIsFlat) {
        s.serviceTaxAmount = tax.serviceTaxTotalFlatAmount * share;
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

  s.totalPaid = s.cash + s.card + s.credit + s.online + s.loyalty + s.wallet;
  s.balance = s.roundedTotal - s.totalPaid;
  s.hasDue = isDue(s.balance);
  for (double tender : {s.cash, s.card, s.online, s.credit, s.loyalty, s.wallet}) {
    if (isDue(tender)) s.tenderCount += 1;
  }
}

}  // namespace

OrderPriceSummaryModel OrderPriceSummaryModel::fromOrder(const PosOrderModel& order,
                                                         std::span<const ServiceTaxModel> serviceTaxList) {
  OrderPriceSummaryModel s;
  const GuestModel* g = order.guest();

  // Billed lines: a guest pays for its own fired lines; the whole table for its own and every unpaid
  // guest's (its own also once it has paid them, so that a settled order still bills what it took).
  bool billsEveryLine = true;
  if (g == nullptr || !g->isWholeTable) {
    if (g != nullptr) {
      s.guestNames.push_back(g->name);
      addBilledLines(s, g->firedPds);
      for (const GuestModel& guest : order.guestList) {
        if (&guest != g) s.unbilledGuestIds.push_back(guest.localId);
      }
    }
    billsEveryLine = std::ranges::all_of(
        order.guestList, [g](const GuestModel& guest) { return &guest == g || guest.firedPds.empty(); });
  } else {
    for (const GuestModel& guest : order.guestList) {
      if (guest.isPaid && &guest != g) {
        // Its lines went with its own bill; lines sent on to the whole table are the whole table's now.
        s.unbilledGuestIds.push_back(guest.localId);
        billsEveryLine = billsEveryLine && guest.firedPds.empty();
        continue;
      }
      if (guest.firedPds.empty()) continue;
      s.guestNames.push_back(guest.name);
      addBilledLines(s, guest.firedPds);
    }
  }
  if (!order.splitGuestList.empty()) {
    s.guestNames.push_back("(Split " + std::to_string(order.splitGuestList.size()) + ")");
  }
  // A bill for part of the order (guests paying apart) carries its part of the order-level flat amounts:
  // the bills together charge a corkage or take a flat discount once, not once per guest.
  OrderPriceSummaryModel entire;
  for (const GuestModel& guest : order.guestList) addBilledLines(entire, guest.firedPds);
  if (!billsEveryLine) s.orderShare = entire.subTotal > 0 ? s.subTotal / entire.subTotal : 0;
  // Tenders come from the selected guest only, also when it is the whole table.
  if (g != nullptr) addTenders(s, *g);
  completeSummary(s, order, serviceTaxList, entire.subTotal);
  return s;
}

OrderPriceSummaryModel OrderPriceSummaryModel::ofEntireOrder(const PosOrderModel& order,
                                                             std::span<const ServiceTaxModel> serviceTaxList) {
  OrderPriceSummaryModel s;
  for (const GuestModel& guest : order.guestList) {
    addBilledLines(s, guest.firedPds);
    addTenders(s, guest);
  }
  completeSummary(s, order, serviceTaxList, s.subTotal);
  return s;
}

double OrderPriceSummaryModel::cashKept() const {
  // Change is handed back from the cash: never more than the cash taken.
  const double change = std::max(0.0, -balance);
  return std::max(0.0, cash - std::min(cash, change));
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
