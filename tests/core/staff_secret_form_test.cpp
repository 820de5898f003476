// Whether a staff secret is a hash is known from where the record came from, never from its text.
#include <gtest/gtest.h>

#include "common/sign_in_fixtures.h"
#include "core/auth/secret_hash.h"
#include "core/models/register_model.h"
#include "core/models/staff_model.h"

namespace kelvora {
namespace {

using fixtures::staffMap;

class StaffSecretForm : public ::testing::Test {
 protected:
  void SetUp() override { setSecretHashCost(SecretHashCost::Minimum); }
};

TEST_F(StaffSecretForm, AReceivedSecretIsHashedWhateverItLooksLike) {
  const std::string lookalike = hashSecret("something else");  // a real hash text, sent as a password
  struct Case {
    std::string password, passcode;
  } cases[] = {
      {"alice123", "1111"},
      {"$argon2id$v=19$m=19456,t=2,p=1$abc", "$argon2id$1"},
      {lookalike, "2222"},
  };
  for (const auto& c : cases) {
    json::object map = staffMap("alice", c.password, c.passcode);
    map[StaffModel::kHashedMarker] = true;  // a marker from the back office is not taken
    auto staff = StaffModel::fromReceivedMap(map);
    ASSERT_TRUE(staff) << staff.error().message();
    EXPECT_TRUE(staff->checkPassword(c.password)) << c.password;
    EXPECT_TRUE(staff->checkPasscode(c.passcode)) << c.passcode;
    EXPECT_NE(staff->passwordHash, c.password);

    // Its stored form reads back as the same hashes, and the same person still signs in.
    auto stored = StaffModel::fromMap(staff->toMap());
    ASSERT_TRUE(stored) << stored.error().message();
    EXPECT_EQ(stored->passwordHash, staff->passwordHash);
    EXPECT_EQ(stored->passcodeHash, staff->passcodeHash);
    EXPECT_TRUE(stored->checkPassword(c.password)) << c.password;
  }
}

TEST_F(StaffSecretForm, StoresWrittenBeforeTheMarkerStillSignIn) {
  // The earlier form: hashes in place of the secrets, no marker.
  json::object earlier = staffMap("bob", hashSecret("bob12345"), hashSecret("2222"));
  auto staff = StaffModel::fromMap(earlier);
  ASSERT_TRUE(staff);
  EXPECT_TRUE(staff->checkPassword("bob12345"));
  EXPECT_TRUE(staff->checkPasscode("2222"));
  EXPECT_TRUE(staff->toMap().at(StaffModel::kHashedMarker).as_bool());

  // A stored marker that is not true or false is an error naming it.
  earlier[StaffModel::kHashedMarker] = "yes";
  auto bad = StaffModel::fromMap(earlier);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().key, StaffModel::kHashedMarker);
}

TEST_F(StaffSecretForm, ARegisterFromTheBackOfficeHashesEveryStaffSecret) {
  const std::string password = "$argon2id$not-a-hash";
  const json::object received = fixtures::registerMap(
      "register-1", json::array{staffMap("alice", password, "1111"), staffMap("bob", "b0b", "2")});
  auto reg = RegisterModel::fromReceivedMap(received);
  ASSERT_TRUE(reg) << reg.error().message();
  ASSERT_EQ(reg->billingUsers.size(), 2u);
  EXPECT_TRUE(reg->billingUsers[0].checkPassword(password));

  // Kept in the store and read back at the next start: the same person signs in.
  auto restored = RegisterModel::fromMap(reg->toMap());
  ASSERT_TRUE(restored) << restored.error().message();
  EXPECT_TRUE(restored->billingUsers[0].checkPassword(password));
  EXPECT_TRUE(restored->billingUsers[1].checkPasscode("2"));
  EXPECT_EQ(restored->billingUsers[0].passwordHash, reg->billingUsers[0].passwordHash);
}

}  // namespace
}  // namespace kelvora
