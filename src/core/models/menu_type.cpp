/*
 * Converts menu types to their names and back; parsing scans kAllMenuTypes, so a new enumerator
 * needs both a switch case and an entry in that array.
 */
#include "core/models/menu_type.h"

namespace kelvora {

std::string_view menuTypeName(MenuType type) {
  switch (type) {
    case MenuType::ALL:
      return "ALL";
    case MenuType::BREAKFAST:
      return "BREAKFAST";
    case MenuType::BRUNCH:
      return "BRUNCH";
    case MenuType::LUNCH:
      return "LUNCH";
    case MenuType::SUPPER:
      return "SUPPER";
    case MenuType::DINNER:
      return "DINNER";
  }
  // A value outside the enumerators is named "ALL".
  return "ALL";
}

// Exact, case-sensitive match; an unknown name gives none.
std::optional<MenuType> parseMenuType(std::string_view name) {
  for (MenuType t : kAllMenuTypes) {
    if (menuTypeName(t) == name) return t;
  }
  return std::nullopt;
}

}  // namespace kelvora
