#pragma once

#include <string>

namespace kelvora {

// A new time-based (version 1) UUID in its 36-character lower-case text form.
std::string newUuidV1();

}  // namespace kelvora
