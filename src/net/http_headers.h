#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kelvora {

// Header names and values in the order they are sent or were received.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

}  // namespace kelvora
