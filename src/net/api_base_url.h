#pragma once

#include <optional>
#include <string>

namespace kelvora {

// The local stand-in back office, used when nothing else is set.
inline constexpr const char* kDefaultApiBaseUrl = "http://127.0.0.1:8765/api";

// The back-office base URL: the command-line value when given and not empty, else the environment
// variable KELVORA_API_URL when set and not empty, else the local stand-in.
std::string resolveApiBaseUrl(const std::optional<std::string>& commandLineValue = std::nullopt);

}  // namespace kelvora
