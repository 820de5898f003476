/*
 * Converts kitchen process states to their bare upper-case names and back.
 */
#include "core/models/kot_process_type.h"

namespace kelvora {

std::string_view kotProcessTypeName(KotProcessType type) {
  switch (type) {
    case KotProcessType::NONE:
      return "NONE";
    case KotProcessType::COOKING:
      return "COOKING";
    case KotProcessType::READY:
      return "READY";
  }
  // Reached only for a value outside the three enumerators, such as one cast from an integer; it
  // is named "NONE".
  return "NONE";
}

// Matching is exact and case-sensitive, so "cooking" gives none.
std::optional<KotProcessType> parseKotProcessType(std::string_view name) {
  for (KotProcessType t : kAllKotProcessTypes) {
    if (kotProcessTypeName(t) == name) return t;
  }
  return std::nullopt;
}

}  // namespace kelvora
