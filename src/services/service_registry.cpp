/*
 * Prints the requested type's name to standard error, then aborts the process.
 */
#include "services/service_registry.h"

#include <cstdio>
#include <cstdlib>

namespace kelvora {

void missingService(const char* typeName) {
  std::fprintf(stderr, "kelvora: a service that is not registered was asked for: %s\n", typeName);
  std::abort();
}

}  // namespace kelvora
