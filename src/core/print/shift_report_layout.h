#pragma once

#include <string>

#include "core/date_time.h"
#include "core/print/print_document.h"

namespace kelvora {

// The shift report's figures, filled by the caller from the current shift, the signed-in register and
// staff member, the selected branch and the shift end screen's totals.
struct ShiftReportData {
  std::string branchName;
  std::string registerName;
  std::string staffName;
  TimePoint shiftOpened;
  TimePoint printedAt;  // "Shift closed" and the footer
  double openingCash = 0;
  // Cash drawer.
  double cashPayment = 0;
  double cashRefund = 0;
  double paidIn = 0;
  double paidOut = 0;
  double expectedCash = 0;
  double actualCash = 0;
  double deference = 0;  // actual less expected
  // Sales summary.
  double grossSales = 0;
  double refunds = 0;
  double discounts = 0;
  double netSales = 0;
  double cash = 0;
  double card = 0;
  double online = 0;
  double wallet = 0;
};

// A number in its shortest plain form: 500 -> "500", 500.5 -> "500.5".
std::string plainNumber(double value);

PrintDocument generateShiftReport(const ShiftReportData& data);

}  // namespace kelvora
