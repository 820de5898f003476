#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// One shift of a register: opened with a cash float, ended with its counted totals.
struct ShiftModel {
  std::optional<std::string> id;  // "_id", given by the back office
  std::string localId;
  std::string registerid;
  std::string registerName;
  std::string openUser;
  std::string closedUser = " ";
  TimePoint startTime{};
  TimePoint endTime{};
  int64_t activeReceipts = 0;
  int64_t cancelledReceipts = 0;
  std::string shiftOpenNotes = " ";
  std::string shiftClosedNotes = " ";
  int64_t thirdPartyOrder = 0;
  int64_t webAppOrder = 0;
  int64_t dineIn = 0;
  int64_t takeOut = 0;
  int64_t delivery = 0;
  double cardPayment = 0;
  double cashPayment = 0;
  double onlinePayment = 0;
  double creditTender = 0;
  double complementary = 0;
  double grandTotal = 0;
  double openingCash = 0;
  double cashIn = 0;
  double cashOut = 0;
  double expectedClosingCash = 0;
  double actualClosingCash = 0;
  double excess = 0;

  static ReadResult<ShiftModel> fromMap(const json::object& map);
  // Every key, in the fixed order.
  json::object toMap() const;

  bool operator==(const ShiftModel&) const = default;
};

}  // namespace kelvora
