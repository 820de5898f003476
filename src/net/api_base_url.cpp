/*
 * Picks the back-office base URL from three sources in a fixed priority, and treats an empty value
 * the same as an absent one.
 */
#include "net/api_base_url.h"

#include <cstdlib>

namespace kelvora {

std::string resolveApiBaseUrl(const std::optional<std::string>& commandLineValue) {
  if (commandLineValue && !commandLineValue->empty()) return *commandLineValue;
  if (const char* env = std::getenv("KELVORA_API_URL"); env != nullptr && *env != '\0') return env;
  return kDefaultApiBaseUrl;
}

}  // namespace kelvora
