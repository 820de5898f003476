#pragma once

#include <boost/json/kind.hpp>

namespace kelvora {

// The words a read error uses for a value's kind; both JSON readers name kinds the same way.
const char* jsonKindWord(boost::json::kind kind);

}  // namespace kelvora
