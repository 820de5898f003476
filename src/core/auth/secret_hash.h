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

// How much work one hash costs. Interactive is the product's; Minimum keeps test suites fast.
enum class SecretHashCost { Interactive, Minimum };
void setSecretHashCost(SecretHashCost cost);

}  // namespace kelvora
