#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/date_time.h"
#include "core/models/pos_order_model.h"
#include "core/models/service_tax_model.h"
#include "core/models/shift_model.h"

namespace kelvora {

// The figures of the shift end screen, counted from the paid orders of the open shift.
struct ShiftTotals {
  int64_t activeReceipts = 0;
  int64_t dineIn = 0;
  int64_t takeOut = 0;
  int64_t delivery = 0;
  double grandTotal = 0;
  double cardPayment = 0;
  double cashPayment = 0;  // the cash kept: change handed back is not in the drawer
  // For the printed report only; the shift record sends none of these.
  double onlinePayment = 0;
  double walletPayment = 0;
  double discounts = 0;
  double openingCash = 0;
  double cashIn = 0;
  double cashOut = 0;
  double expectedClosingCash = 0;
  double actualClosingCash = 0;
  double excess = 0;

  // The drawer holds at least what it should, judged at cent precision.
  bool excessNotNegative() const;
};

// Whether an order belongs to the shift: paid at or after the shift's start (orders stored without a
// paid time count from their creation). The order list is never emptied, so orders paid in earlier
// shifts must not be counted again; a table opened before the shift and paid in it belongs to it.
bool countsForShift(const PosOrderModel& order, const ShiftModel& shift);

ShiftTotals computeShiftTotals(std::span<const PosOrderModel> orders, std::span<const ServiceTaxModel> serviceTaxes,
                               const ShiftModel& shift, double cashOut, double actualClosingCash);

// The record sent when the shift ends: the open shift with the closing user, time, notes and figures.
ShiftModel endedShift(const ShiftModel& open, const ShiftTotals& totals, std::string closedUser,
                      std::string closedNotes, TimePoint now);

// Builds a new shift record at its start values.
ShiftModel startedShift(std::string registerId, std::string registerName, std::string openUser, double openingCash,
                        std::string notes, TimePoint now);

}  // namespace kelvora
