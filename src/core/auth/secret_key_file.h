#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "core/auth/secret_pepper.h"

namespace kelvora {

// The terminal's secret key for staff secrets (see secret_hash.h), kept in a file of its own outside
// the data folder: 64 hexadecimal digits, readable by its owner only (mode 0600).
//
// A missing file is created (atomically, so that two terminals starting together agree on one key)
// only when `mayCreate`: a terminal whose saved staff secrets were made with a key must not quietly
// make a new one, which no saved secret would match. A file that cannot be read, holds something
// else, or can be read by other users is an error naming the file; it is never replaced.
struct SecretKeyError {
  enum class Kind { Missing, Unreadable, NotPrivate, CannotCreate };
  Kind kind;
  std::string message;
};
std::expected<SecretPepper, SecretKeyError> loadSecretKey(const std::filesystem::path& file, bool mayCreate);

}  // namespace kelvora
