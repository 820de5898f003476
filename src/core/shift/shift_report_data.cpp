/*
 * Copies a shift's ShiftTotals, together with the names and times, into the ShiftReportData that
 * generateShiftReport prints.
 */
#include "core/shift/shift_report_data.h"

namespace kelvora {

ShiftReportData shiftReportData(const ShiftTotals& totals, std::string branchName, std::string registerName,
                                std::string staffName, TimePoint shiftOpened, TimePoint printedAt) {
  ShiftReportData d;
  d.branchName = std::move(branchName);
  d.registerName = std::move(registerName);
  d.staffName = std::move(staffName);
  d.shiftOpened = shiftOpened;
  d.printedAt = printedAt;
  d.openingCash = totals.openingCash;
  d.cashPayment = totals.cashPayment;
  // computeShiftTotals sets cashIn to the cash kept from payments, so Paid In equals Cash Payment.
  d.paidIn = totals.cashIn;
  d.paidOut = totals.cashOut;
  d.expectedCash = totals.expectedClosingCash;
  d.actualCash = totals.actualClosingCash;
  d.deference = totals.excess;
  // Gross before the discounts, so that gross less discounts is net.
  d.grossSales = totals.grandTotal + totals.discounts;
  d.discounts = totals.discounts;
  // For example, a grandTotal of 90 with 10 of discounts prints gross 100, discounts 10 and net
  // 90.
  d.netSales = totals.grandTotal;
  d.cash = totals.cashPayment;
  d.card = totals.cardPayment;
  d.online = totals.onlinePayment;
  d.wallet = totals.walletPayment;
  return d;
}

}  // namespace kelvora
