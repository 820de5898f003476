// Staff secrets hashed with the terminal's secret key, kept in a private file outside the store: a copy
// of the store alone cannot check a passcode, and a lost key is an error, never a quiet new key.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "common/sign_in_fixtures.h"
#include "common/temp_dir.h"
#include "core/auth/secret_hash.h"
#include "core/auth/secret_key_file.h"
#include "core/auth/secret_pepper.h"
#include "core/models/staff_model.h"

namespace kelvora {
namespace {

using test::TempDir;

SecretPepper keyOf(unsigned char fill) {
  SecretPepper k{};
  k.fill(fill);
  return k;
}

class SecretPepperTest : public ::testing::Test {
 protected:
  void SetUp() override { setSecretHashCost(SecretHashCost::Minimum); }
  void TearDown() override { setSecretPepper(std::nullopt); }
};

TEST_F(SecretPepperTest, AStolenStoreWithoutTheKeyCannotCheckAPasscode) {
  setSecretPepper(keyOf(1));
  auto staff = StaffModel::fromReceivedMap(fixtures::staffMap("alice", "alice123", "1111"));
  ASSERT_TRUE(staff) << staff.error().message();
  ASSERT_TRUE(isPepperedHash(staff->passcodeHash)) << staff->passcodeHash;
  EXPECT_TRUE(holdsPepperedHash(toJsonText(staff->toMap())));
  EXPECT_TRUE(staff->checkPasscode("1111"));
  EXPECT_TRUE(staff->checkPassword("alice123"));
  EXPECT_FALSE(staff->checkPasscode("1112"));

  // The stored record, read back as from a copied store on another machine.
  const json::object stored = staff->toMap();
  for (const std::optional<SecretPepper>& key : {std::optional<SecretPepper>(), std::optional(keyOf(2))}) {
    setSecretPepper(key);
    auto copy = StaffModel::fromMap(stored);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->passcodeHash, staff->passcodeHash);  // kept as it was, not hashed again
    int matches = 0;
    for (int code = 0; code < 10000; code += 37) {
      char guess[5];
      std::snprintf(guess, sizeof guess, "%04d", code);
      matches += copy->checkPasscode(guess);
    }
    EXPECT_EQ(matches, 0);
    EXPECT_FALSE(copy->checkPasscode("1111"));  // not even the right passcode
    EXPECT_FALSE(copy->checkPassword("alice123"));
  }
  setSecretPepper(keyOf(1));
  EXPECT_TRUE(StaffModel::fromMap(stored)->checkPasscode("1111"));
}

TEST_F(SecretPepperTest, HashesMadeBeforeTheKeyStillCheck) {
  const std::string before = hashSecret("1111");
  ASSERT_FALSE(isPepperedHash(before));
  setSecretPepper(keyOf(3));
  EXPECT_TRUE(verifySecret(before, "1111"));
  EXPECT_FALSE(verifySecret(before, "2222"));
  const std::string after = hashSecret("1111");
  EXPECT_TRUE(isPepperedHash(after));
  EXPECT_TRUE(isSecretHash(after));
  EXPECT_TRUE(verifySecret(after, "1111"));
  EXPECT_FALSE(verifySecret("$kelvora-pepper-1$not a hash", "1111"));
}

mode_t modeOf(const std::filesystem::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST_F(SecretPepperTest, TheKeyFileIsMadeOncePrivateAndReadAgain) {
  TempDir dir;
  const auto file = dir.path() / "config" / "kelvora-pos" / "terminal.key";
  auto first = loadSecretKey(file, true);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(file.parent_path()), 0700u);
  auto again = loadSecretKey(file, false);
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(*again, *first);
  EXPECT_NE(*first, SecretPepper{});
  // Only the key file is left in its folder (no temporary file of its making).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(SecretPepperTest, AMissingOrDamagedKeyIsAnErrorNamingTheFileAndNothingIsReplaced) {
  TempDir dir;
  const auto file = dir.path() / "terminal.key";
  // Saved secrets need the lost key: no new key is made in its place.
  auto missing = loadSecretKey(file, false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, SecretKeyError::Kind::Missing);
  EXPECT_NE(missing.error().message.find(file.string()), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file));

  struct Case {
    const char* name;
    std::string content;
    mode_t mode;
    SecretKeyError::Kind kind;
  } cases[] = {
      {"too short", "abcd\n", 0600, SecretKeyError::Kind::Unreadable},
      {"not hexadecimal", std::string(64, 'z'), 0600, SecretKeyError::Kind::Unreadable},
      {"readable by others", std::string(64, 'a'), 0644, SecretKeyError::Kind::NotPrivate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(file, std::ios::trunc);
      out << c.content;
    }
    std::filesystem::permissions(file, static_cast<std::filesystem::perms>(c.mode));
    auto loaded = loadSecretKey(file, true);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().kind, c.kind);
    EXPECT_NE(loaded.error().message.find(file.string()), std::string::npos) << loaded.error().message;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);  // left as it was
  }
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);  // a folder where the file should be
  auto folder = loadSecretKey(file, true);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind, SecretKeyError::Kind::Unreadable);
}

}  // namespace
}  // namespace kelvora
