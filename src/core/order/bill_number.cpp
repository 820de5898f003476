#include "core/order/bill_number.h"

namespace kelvora {

std::string formatBillNo(int64_t number) {
  const uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  const std::string digits = std::to_string(magnitude);
  std::string out = number < 0 ? "S-" : "S";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

IssuedBillNo generateBillNo(const SerialNumberModel& current) {
  const int64_t next = current.orderCountId + 1;
  return IssuedBillNo{current.copyWith({.orderCountId = next}), formatBillNo(next)};
}

}  // namespace kelvora
