#pragma once

#include <cstdint>
#include <optional>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// The terminal's counters: bill numbers issued so far, and the highest KOT number issued.
struct SerialNumberModel {
  int64_t orderCountId = 0;
  int64_t kotCountId = 0;

  struct Changes {
    std::optional<int64_t> orderCountId{};
    std::optional<int64_t> kotCountId{};
  };
  SerialNumberModel copyWith(const Changes& changes) const;

  static ReadResult<SerialNumberModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const SerialNumberModel&) const = default;
};

}  // namespace kelvora
