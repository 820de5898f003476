#pragma once

#include <string_view>

namespace kelvora {

// A well-formed e-mail address: a local part of the usual characters, "@", and a domain of at least
// two dot-separated labels (letters, digits and inner hyphens, 63 at most). Letters in either case.
bool isValidEmail(std::string_view text);

}  // namespace kelvora
