#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/models/addons_model.h"
#include "core/read_error.h"

namespace kelvora {

// One add-on offered with a product; entries sharing a group name form one group in the add-on dialog.
struct ProductAddons1 {
  std::string groupName;
  int64_t maximumSelect = 0;
  int64_t minimumSelect = 0;  // not sent by the back office; always 0
  std::optional<AddonsModel> addon;

  static ReadResult<ProductAddons1> fromMap(const json::object& map);

  bool operator==(const ProductAddons1&) const = default;
};

}  // namespace kelvora
