#pragma once

#include <optional>
#include <string_view>

namespace kelvora {

// Kitchen state of a fired line; NONE until the kitchen sets it.
enum class KotProcessType { NONE, COOKING, READY };

inline constexpr KotProcessType kAllKotProcessTypes[] = {KotProcessType::NONE, KotProcessType::COOKING,
                                                         KotProcessType::READY};

std::string_view kotProcessTypeName(KotProcessType type);
std::optional<KotProcessType> parseKotProcessType(std::string_view name);

}  // namespace kelvora
