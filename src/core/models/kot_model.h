#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/models/guest_model.h"
#include "core/models/product_qty.h"
#include "core/read_error.h"

namespace kelvora {

// One kitchen order ticket: what one firing sent, with the guests as they were at firing.
struct KotModel {
  std::string localId;
  std::string name;                   // "KOT " and its number
  std::vector<ProductQty> pds;        // order-level lines fired with this KOT
  std::vector<GuestModel> guestList;  // each copy's pds are this KOT's lines for that guest
  bool isComplete = false;
  TimePoint createdAt;

  struct Changes {
    std::optional<std::vector<GuestModel>> guestList{};
    std::optional<bool> isComplete{};
  };
  KotModel copyWith(Changes changes) const;

  static KotModel create(std::string name, std::vector<ProductQty> pds, std::vector<GuestModel> guestList,
                         TimePoint now);

  static ReadResult<KotModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const KotModel&) const = default;
};

}  // namespace kelvora
