/*
 * Loads the terminal's 32-byte key from a text file of hexadecimal digits, creating the file first
 * when it is absent and creation is allowed. loadSecretKey starts libsodium and then uses lstat to
 * see whether the path exists. Only ENOENT leads to createKey; every other case goes to readKey,
 * which reports any problem. createKey writes a random key to a private temporary file, syncs it
 * and hard-links it into place, so a start that loses the race simply reads the winner's file.
 * readKey accepts only a regular file with no group or other permission bits, holding exactly 64
 * hex digits once trailing line ends are stripped.
 */
#include "core/auth/secret_key_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kelvora {

namespace {

// Reads errno when called, so callers save it before any later call can change it.
std::string why() {
  return std::strerror(errno);
}

SecretKeyError failure(SecretKeyError::Kind kind, std::string message) {
  return SecretKeyError{kind, std::move(message)};
}

std::expected<SecretPepper, SecretKeyError> readKey(const std::filesystem::path& file) {
  const std::string name = file.string();
  struct stat st {};
  // stat follows symbolic links, so a link to a private regular file is accepted.
  if (::stat(name.c_str(), &st) != 0) {
    return std::unexpected(failure(SecretKeyError::Kind::Unreadable, "cannot read " + name + ": " + why()));
  }
  if (!S_ISREG(st.st_mode)) {
    return std::unexpected(failure(SecretKeyError::Kind::Unreadable, name + " is not a file"));
  }
  // Catches any group or other permission bit: for example, mode 0640 gives 0040, which is refused
  // and reported as "0640".
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::unexpected(
        failure(SecretKeyError::Kind::NotPrivate,
                name + " can be read by other users (mode " + mode + "); make it private: chmod 600 " + name));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::unexpected(failure(SecretKeyError::Kind::Unreadable, "cannot read " + name + ": " + why()));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  SecretPepper key{};
  std::size_t length = 0;
  // Requiring exactly 64 characters first means hex2bin, which here ignores no characters, must
  // decode every one of them into all 32 bytes.
  if (text.size() != 2 * key.size() ||
      sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length, nullptr) != 0 ||
      length != key.size()) {
    return std::unexpected(
        failure(SecretKeyError::Kind::Unreadable, name + " does not hold a terminal key (64 hexadecimal digits)"));
  }
  return key;
}

// Writes a new key beside the file and links it into place: the name appears only with its whole
// content, and only if no other start made it first.
std::expected<void, SecretKeyError> createKey(const std::filesystem::path& file) {
  std::error_code ec;
  const auto folder = file.parent_path();
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      return std::unexpected(
          failure(SecretKeyError::Kind::CannotCreate, "cannot create " + folder.string() + ": " + ec.message()));
    }
    // Only a folder created here is made owner-only, and a failure to do so is not reported.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  }
  SecretPepper key{};
  randombytes_buf(key.data(), key.size());
  char hex[2 * kSecretPepperBytes + 1];
  sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
  const std::string text = std::string(hex) + "\n";
  // The binary and hex copies are wiped; the caller gets the key back through readKey.
  sodium_memzero(key.data(), key.size());
  sodium_memzero(hex, sizeof hex);

  std::string temp = file.string() + ".XXXXXX";
  // mkstemp replaces the XXXXXX in `temp` in place, so `temp` then names the file it created.
  const int fd = ::mkstemp(temp.data());  // mode 0600
  if (fd < 0) {
    return std::unexpected(
        failure(SecretKeyError::Kind::CannotCreate, "cannot create " + file.string() + ": " + why()));
  }
  // A short write counts as a failure, and the fsync means the final name never points at content
  // still unwritten.
  const bool written = ::fchmod(fd, 0600) == 0 &&
                       ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  // Captured before close, which may change errno.
  const std::string error = written ? std::string() : why();
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    return std::unexpected(failure(SecretKeyError::Kind::CannotCreate, "cannot write " + file.string() + ": " + error));
  }
  // Unlike rename, link never replaces an existing file; the temporary name is removed whether it
  // succeeds or not.
  const bool linked = ::link(temp.c_str(), file.c_str()) == 0;
  const int linkError = errno;
  ::unlink(temp.c_str());
  // EEXIST means another start linked its key first; this key is discarded and both read that
  // file.
  if (!linked && linkError != EEXIST) {
    errno = linkError;
    return std::unexpected(
        failure(SecretKeyError::Kind::CannotCreate, "cannot create " + file.string() + ": " + why()));
  }
  // The key must outlive a power cut as the store does: the folder's entry is synced too.
  if (const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace

std::expected<SecretPepper, SecretKeyError> loadSecretKey(const std::filesystem::path& file, bool mayCreate) {
  // sodium_init returns 1 when libsodium has already started; only a negative value is a failure.
  if (sodium_init() < 0) {
    return std::unexpected(failure(SecretKeyError::Kind::CannotCreate, "the cryptography library did not start"));
  }
  struct stat st {};
  // A dangling symbolic link exists for lstat, so no key is created and readKey then fails on it.
  if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT) {
    if (!mayCreate) {
      return std::unexpected(
          failure(SecretKeyError::Kind::Missing, "the terminal's secret key file " + file.string() + " is missing"));
    }
    if (auto created = createKey(file); !created) return std::unexpected(created.error());
  }
  // A new file is read back through the same checks as an existing one.
  return readKey(file);
}

}  // namespace kelvora
