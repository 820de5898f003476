#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json.h"

#include "core/models/serial_number_model.h"

namespace kelvora {

// "S" followed by the number with its digits grouped in threes: S1, S1,000, S12,345.
std::string formatBillNo(int64_t number);

// A bill number issued from the terminal's counters, with the counters to store before it is used.
struct IssuedBillNo {
  SerialNumberModel serialNumber;  // orderCountId raised by one, kotCountId unchanged
  std::string billNo;
};

// The next bill number; numbers are never reused, so an abandoned order leaves a gap.
IssuedBillNo generateBillNo(const SerialNumberModel& current);

// The number of a bill number as formatBillNo writes it ("S12,345" gives 12345), or none.
std::optional<int64_t> parseBillNo(std::string_view billNo);

// Counters that issue no bill or KOT number already found on `orders` (order maps, read
// leniently: an order that breaks a reading rule elsewhere still counts). Used when the stored
// counters are lost, so that numbers do not start again at S1. Counters already found elsewhere go in `from`.
SerialNumberModel countersAboveOrders(std::span<const json::value> orders, SerialNumberModel from = {});
// The same for one order given as its stored text, raising `counters`; a text that is not a map counts for
// nothing. Stored orders are read one by one this way: all of them at once would be gigabytes after a year.
void raiseCountersAboveOrderText(SerialNumberModel& counters, std::string_view orderText);

}  // namespace kelvora
