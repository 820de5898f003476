#include "core/auth/secret_hash.h"

#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace kelvora {

namespace {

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

}  // namespace

void setSecretHashCost(SecretHashCost cost) {
  gCost = cost;
}

std::string hashSecret(std::string_view secret) {
  ensureSodium();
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

bool isSecretHash(std::string_view text) {
  return text.starts_with(kPrefix) && text.size() < crypto_pwhash_STRBYTES;
}

bool verifySecret(std::string_view hash, std::string_view secret) {
  if (!isSecretHash(hash)) return false;
  ensureSodium();
  const std::string terminated(hash);
  return crypto_pwhash_str_verify(terminated.c_str(), secret.data(), secret.size()) == 0;
}

}  // namespace kelvora
