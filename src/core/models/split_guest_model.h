/*
 * Declares one split-bill share, holding its id, name, phone number and creation time, with
 * functions to create, read and write it.
 */
#pragma once

#include <string>

#include "core/date_time.h"
#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// One share of a split bill.
struct SplitGuestModel {
  // A new UUID from create, or the stored value when read.
  std::string localId;
  std::string name;
  std::string phoneNo;
  // Set through toRecordTime by create.
  TimePoint createdAt;

  static SplitGuestModel create(std::string name, TimePoint now);
  static ReadResult<SplitGuestModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const SplitGuestModel&) const = default;
};

}  // namespace kelvora
