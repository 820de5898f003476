/*
 * Wraps libsodium for account secrets: self-describing password hash strings and their check,
 * random sign-in tokens with a digest for keeping them, and time-ordered record identifiers. Every
 * entry point first calls ensureSodium, whose function-local static runs sodium_init once, before
 * any hashing or random call.
 */
#include "backoffice/secrets.h"

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace kelvora::backoffice {

namespace {

// sodium_bin2hex writes a terminating nul, so the buffer holds one extra byte that is then
// dropped; 32 bytes become 64 hex digits.
std::string toHex(const unsigned char* bytes, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

struct SodiumInit {
  SodiumInit() {
    // A negative result leaves libsodium unusable; the hash calls then fail and sign-in is refused.
    if (sodium_init() < 0) std::fputs("kelvora-backoffice: libsodium could not start\n", stderr);
  }
};

void ensureSodium() {
  static SodiumInit init;
}

}  // namespace

std::string hashPassword(const std::string& password) {
  ensureSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    // An empty string marks failure; verifyPassword rejects an empty hash before asking libsodium.
    return {};
  }
  // out is a nul-terminated string carrying the algorithm, its limits, the salt and the hash, so
  // checking needs nothing else stored.
  return out;
}

bool verifyPassword(const std::string& hash, const std::string& password) {
  ensureSodium();
  if (hash.empty()) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string newToken() {
  ensureSodium();
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return toHex(bytes, sizeof bytes);
}

// Unkeyed 32-byte generic hash, hex-encoded. The same token always yields the same digest, so a
// presented token can be matched by its digest.
std::string tokenDigest(const std::string& token) {
  ensureSodium();
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                     0);
  return toHex(digest, sizeof digest);
}

// 12 bytes: big-endian seconds since the epoch, four random bytes, then a counter that starts at a
// random value and wraps. That gives 24 hex digits that sort roughly by creation second.
std::string newObjectId() {
  ensureSodium();
  static std::atomic<std::uint32_t> counter{randombytes_random()};
  const auto seconds = static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  const std::uint32_t count = counter++;
  unsigned char bytes[12];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(seconds >> (24 - 8 * i));
  randombytes_buf(bytes + 4, 4);
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<unsigned char>(count >> (24 - 8 * i));
  return toHex(bytes, sizeof bytes);
}

}  // namespace kelvora::backoffice
