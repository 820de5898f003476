#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kelvora {

// The terminal's secret key (a pepper) for staff secrets. While it is set, hashSecret keys a secret
// with it (HMAC-SHA-256) before the salted Argon2id hash and writes "$kelvora-pepper-1$argon2id$...":
// a four-digit passcode then cannot be guessed from a copy of the store alone, since every guess needs
// the key, which is kept outside the store (secret_key_file.h). Hashes made without a key stay
// readable; a keyed hash never verifies while the key is not set.
inline constexpr std::size_t kSecretPepperBytes = 32;
using SecretPepper = std::array<unsigned char, kSecretPepperBytes>;

// The key for every hash made and checked from now on (none: hashes without it).
void setSecretPepper(std::optional<SecretPepper> pepper);
bool hasSecretPepper();

// Whether a hash was made with a key, and whether a text (a stored register) holds such a hash.
bool isPepperedHash(std::string_view hash);
bool holdsPepperedHash(std::string_view text);

}  // namespace kelvora
