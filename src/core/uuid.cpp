/*
 * Generates a time-based UUID with libuuid and returns it as 36 lowercase characters.
 */
#include "core/uuid.h"

#include <uuid/uuid.h>

namespace kelvora {

std::string newUuidV1() {
  uuid_t id;
  uuid_generate_time(id);
  char text[37];
  uuid_unparse_lower(id, text);
  return std::string(text, 36);
}

}  // namespace kelvora
