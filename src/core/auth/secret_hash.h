#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// Salted one-way hashes (Argon2id, libsodium's encoded form "$argon2id$...") of staff passwords and
// passcodes, so that no staff secret is kept in the clear.
std::string hashSecret(std::string_view secret);
// True when `secret` is the text `hash` was made from; false for any text that is not a hash.
bool verifySecret(std::string_view hash, std::string_view secret);
// Whether a text already is a hash of this kind (a stored record is never hashed a second time).
bool isSecretHash(std::string_view text);

// How much work one hash costs. Standard is the product's (Argon2id with 19 MiB and two passes, the
// commonly recommended floor: about 60 ms a hash here, so a register of 20 staff hashes in a couple of
// seconds off the UI thread); Minimum keeps test suites fast.
enum class SecretHashCost { Standard, Minimum };
void setSecretHashCost(SecretHashCost cost);

}  // namespace kelvora
