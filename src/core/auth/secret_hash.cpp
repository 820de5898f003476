/*
 * Hashes and checks staff secrets with libsodium's Argon2id, keying each secret with HMAC-SHA-256
 * first whenever a process-wide pepper is set. Two pieces of shared state steer every call: the
 * cost level (an atomic) and the pepper (behind a mutex). hashSecret reads the pepper once per
 * call and, if there is one, hashes the 32-byte MAC and puts the pepper prefix in front.
 * verifySecret chooses its path from the stored hash's form, not from whether a key is set now, so
 * unkeyed hashes still verify after a key is installed.
 */
#include "core/auth/secret_hash.h"
#include "core/auth/secret_pepper.h"

#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace kelvora {

namespace {

// Atomic, so that changing the cost never races with a hash being made on a worker thread.
std::atomic<SecretHashCost> gCost{SecretHashCost::Standard};

constexpr unsigned long long kStandardOps = 2;
constexpr std::size_t kStandardMemory = 19u * 1024u * 1024u;

void ensureSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) std::abort();  // no safe way to hash without it
  });
}

constexpr std::string_view kPrefix = "$argon2id$";
constexpr std::string_view kPepperedPrefix = "$kelvora-pepper-1";

std::mutex gPepperMutex;
std::optional<SecretPepper> gPepper;

// Returns a copy taken under the lock, so a hash keeps the key it started with even if
// setSecretPepper runs meanwhile.
std::optional<SecretPepper> currentPepper() {
  std::lock_guard lock(gPepperMutex);
  return gPepper;
}

// The secret keyed with the terminal's key: what the Argon2id hash is made of.
std::array<unsigned char, crypto_auth_hmacsha256_BYTES> keyed(const SecretPepper& pepper, std::string_view secret) {
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> out{};
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, pepper.data(), pepper.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  crypto_auth_hmacsha256_final(&state, out.data());
  return out;
}

// The size bound keeps the encoded hash, plus its terminator, within libsodium's encoded-hash
// buffer size.
bool isPlainHash(std::string_view text) {
  return text.starts_with(kPrefix) && text.size() < crypto_pwhash_STRBYTES;
}

std::string argon2(std::string_view secret) {
  const bool minimum = gCost.load() == SecretHashCost::Minimum;
  const unsigned long long ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : kStandardOps;
  const std::size_t mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : kStandardMemory;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, secret.data(), secret.size(), ops, mem) != 0) {
    // Out of memory: fall back to the smallest cost rather than keeping the secret in the clear.
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) !=
        0) {
      std::abort();
    }
  }
  return std::string(out);
}

bool verifyPlain(std::string_view hash, std::string_view secret) {
  // crypto_pwhash_str_verify needs a NUL-terminated string, and a view such as the part after the
  // pepper prefix has none of its own.
  const std::string terminated(hash);
  return crypto_pwhash_str_verify(terminated.c_str(), secret.data(), secret.size()) == 0;
}

}  // namespace

void setSecretPepper(std::optional<SecretPepper> pepper) {
  std::lock_guard lock(gPepperMutex);
  gPepper = pepper;
}

bool hasSecretPepper() {
  std::lock_guard lock(gPepperMutex);
  return gPepper.has_value();
}

bool isPepperedHash(std::string_view hash) {
  // A keyed hash is the prefix followed directly by a complete unkeyed hash, so the prefix alone
  // is not enough.
  return hash.starts_with(kPepperedPrefix) && isPlainHash(hash.substr(kPepperedPrefix.size()));
}

bool holdsPepperedHash(std::string_view text) {
  // Searches anywhere in the text, since it is given a whole stored register rather than a single
  // hash.
  return text.find(kPepperedPrefix) != std::string_view::npos;
}

void setSecretHashCost(SecretHashCost cost) {
  gCost = cost;
}

std::string hashSecret(std::string_view secret) {
  ensureSodium();
  const auto pepper = currentPepper();
  if (!pepper) return argon2(secret);
  const auto mac = keyed(*pepper, secret);
  // The MAC's raw bytes may include zeros, so they are passed with an explicit length.
  return std::string(kPepperedPrefix) + argon2(std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
}

bool isSecretHash(std::string_view text) {
  return isPlainHash(text) || isPepperedHash(text);
}

bool verifySecret(std::string_view hash, std::string_view secret) {
  ensureSodium();
  // Unkeyed hashes are tried first and never need the key.
  if (isPlainHash(hash)) return verifyPlain(hash, secret);
  if (!isPepperedHash(hash)) return false;
  const auto pepper = currentPepper();
  // With no key set, a keyed hash fails rather than being checked without the key.
  if (!pepper) return false;
  const auto mac = keyed(*pepper, secret);
  return verifyPlain(hash.substr(kPepperedPrefix.size()),
                     std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
}

}  // namespace kelvora
