#pragma once

#include <optional>
#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// Kitchen notes of an order, a guest or a line: free text plus six flags.
struct KotNotesModel {
  std::string notes;
  bool takeaway = false;
  bool forKids = false;
  bool lessSpicy = false;
  bool mediumSpicy = false;
  bool highSpicy = false;
  bool lessSalt = false;

  struct Changes {
    std::optional<std::string> notes{};
    std::optional<bool> takeaway{};
    std::optional<bool> forKids{};
    std::optional<bool> lessSpicy{};
    std::optional<bool> mediumSpicy{};
    std::optional<bool> highSpicy{};
    std::optional<bool> lessSalt{};
  };
  KotNotesModel copyWith(const Changes& changes) const;

  static ReadResult<KotNotesModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const KotNotesModel&) const = default;
};

}  // namespace kelvora
