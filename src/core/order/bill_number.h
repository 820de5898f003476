#pragma once

#include <cstdint>
#include <string>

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

}  // namespace kelvora
