#pragma once

#include <optional>
#include <string_view>

namespace kelvora {

// Meal-time filter of the billing screen; ALL keeps every product.
enum class MenuType { ALL, BREAKFAST, BRUNCH, LUNCH, SUPPER, DINNER };

inline constexpr MenuType kAllMenuTypes[] = {MenuType::ALL,   MenuType::BREAKFAST, MenuType::BRUNCH,
                                             MenuType::LUNCH, MenuType::SUPPER,    MenuType::DINNER};

std::string_view menuTypeName(MenuType type);
std::optional<MenuType> parseMenuType(std::string_view name);

}  // namespace kelvora
