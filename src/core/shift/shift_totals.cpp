/*
 * Counts a shift's takings and builds its start and end records. computeShiftTotals walks the
 * orders that countsForShift accepts. For each one it adds every paid guest's bill, or the whole
 * order when no guest paid, and counts receipts by type. From opening cash, cash kept, cash out
 * and counted cash it then derives the expected cash and the excess. endedShift copies these
 * totals onto the open shift record.
 */
#include "core/shift/shift_totals.h"

#include "core/models/model_reading.h"
#include "core/order/money.h"
#include "core/order/order_price_summary_model.h"
#include "core/uuid.h"

namespace kelvora {

bool ShiftTotals::excessNotNegative() const {
  return toCents(excess) >= 0;
}

bool countsForShift(const PosOrderModel& order, const ShiftModel& shift) {
  return order.isPaid && order.paidTime() >= shift.startTime;
}

ShiftTotals computeShiftTotals(std::span<const PosOrderModel> orders, std::span<const ServiceTaxModel> serviceTaxes,
                               const ShiftModel& shift, double cashOut, double actualClosingCash) {
  ShiftTotals t;
  for (const auto& order : orders) {
    if (!countsForShift(order, shift)) continue;
    // What the order took, bill by bill: each guest that paid apart and the whole table (a table paying
    // apart rounds and gives change per bill). An order paid without a guest's bill (an app order completed
    // in the kitchen) counts whole.
    auto add = [&t](const OrderPriceSummaryModel& bill) {
      t.grandTotal += bill.totalAmount;
      t.cardPayment += bill.card;
      t.cashPayment += bill.cashKept();
      t.onlinePayment += bill.online;
      t.walletPayment += bill.wallet;
      t.discounts += bill.discountAmount;
    };
    bool billed = false;
    for (const GuestModel& guest : order.guestList) {
      if (!guest.isPaid) continue;
      // A copy with guestId set is what fromOrder gets for that guest's bill, so the shared order
      // stays unchanged.
      PosOrderModel payer = order;
      payer.guestId = guest.localId;
      add(OrderPriceSummaryModel::fromOrder(payer, serviceTaxes));
      billed = true;
    }
    // The entire order is priced only when no guest bill was added, so no amount is counted both
    // per guest and whole.
    if (!billed) add(OrderPriceSummaryModel::ofEntireOrder(order, serviceTaxes));
    // Each counted order is one receipt, however many bills it has. Order types other than the
    // three listed add to no type count.
    t.activeReceipts += 1;
    switch (order.orderType) {
      case OrderType::DINE_IN:
        t.dineIn += 1;
        break;
      case OrderType::TAKE_OUT:
        t.takeOut += 1;
        break;
      case OrderType::DELIVERY:
        t.delivery += 1;
        break;
      default:
        break;
    }
  }
  t.openingCash = shift.openingCash;
  t.cashIn = t.cashPayment;
  t.cashOut = cashOut;
  t.actualClosingCash = actualClosingCash;
  // For example, opening 500, cash kept 1200 and cash out 300 give an expected 1400; a count of
  // 1390 then gives an excess of -10.
  t.expectedClosingCash = t.openingCash + t.cashIn - t.cashOut;
  t.excess = t.actualClosingCash - t.expectedClosingCash;
  return t;
}

ShiftModel endedShift(const ShiftModel& open, const ShiftTotals& totals, std::string closedUser,
                      std::string closedNotes, TimePoint now) {
  ShiftModel s = open;
  s.closedUser = std::move(closedUser);
  s.endTime = toRecordTime(now);
  s.shiftClosedNotes = std::move(closedNotes);
  s.activeReceipts = totals.activeReceipts;
  // Cancelled, third-party and web app counts, online, credit and complementary tenders, expected
  // cash and excess are sent as 0 here.
  s.cancelledReceipts = 0;
  s.thirdPartyOrder = 0;
  s.webAppOrder = 0;
  s.dineIn = totals.dineIn;
  s.takeOut = totals.takeOut;
  s.delivery = totals.delivery;
  s.cardPayment = totals.cardPayment;
  s.cashPayment = totals.cashPayment;
  s.onlinePayment = 0;
  s.creditTender = 0;
  s.complementary = 0;
  s.grandTotal = totals.grandTotal;
  s.cashIn = totals.cashIn;
  s.cashOut = totals.cashOut;
  s.expectedClosingCash = 0;
  s.actualClosingCash = totals.actualClosingCash;
  s.excess = 0;
  return s;
}

ShiftModel startedShift(std::string registerId, std::string registerName, std::string openUser, double openingCash,
                        std::string notes, TimePoint now) {
  ShiftModel s;
  s.localId = newUuidV1();
  s.registerid = std::move(registerId);
  s.registerName = std::move(registerName);
  s.openUser = std::move(openUser);
  s.startTime = toRecordTime(now);
  // The end time starts equal to the start time, and endedShift sets it again.
  s.endTime = s.startTime;
  s.shiftOpenNotes = std::move(notes);
  s.openingCash = openingCash;
  return s;
}

}  // namespace kelvora
