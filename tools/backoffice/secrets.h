#pragma once

#include <string>

namespace kelvora::backoffice {

// Salted one-way hash of an account password (Argon2id), and its check.
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);

// A fresh random sign-in token, and the digest under which it is kept: the file never holds a
// token that could be replayed.
std::string newToken();
std::string tokenDigest(const std::string& token);

// A 24-hex-digit record identifier, in the style the back office hands out.
std::string newObjectId();

}  // namespace kelvora::backoffice
