#pragma once

#include <string>

#include "core/date_time.h"
#include "core/print/shift_report_layout.h"
#include "core/shift/shift_totals.h"

namespace kelvora {

// The shift report's figures: those of the shift end screen. Refunds, discounts and the tenders the
// terminal does not count per shift stay 0.
ShiftReportData shiftReportData(const ShiftTotals& totals, std::string branchName, std::string registerName,
                                std::string staffName, TimePoint shiftOpened, TimePoint printedAt);

}  // namespace kelvora
