/*
 * Reads a staff member in two modes and checks their secrets. Keys are kPrefix plus a suffix. Both
 * public readers funnel into read, which fills the fields, then decides per record whether the
 * password and passcode are already hashes and hashes them if not. The kept source is an owned
 * copy with both secrets replaced by their hashes and the hashed marker set. A record read back
 * through fromMap therefore keeps its hashes unchanged.
 */
#include "core/models/staff_model.h"

#include "core/auth/secret_hash.h"
#include "core/models/model_reading.h"

namespace kelvora {

namespace {

// key("_name") yields kPrefix followed by "_name".
std::string key(const char* suffix) {
  return std::string(StaffModel::kPrefix) + suffix;
}

}  // namespace

ReadResult<StaffModel> StaffModel::fromReceivedMap(const json::object& map) {
  return read(map, SecretForm::received);
}

ReadResult<StaffModel> StaffModel::fromMap(const json::object& map) {
  return read(map, SecretForm::stored);
}

ReadResult<StaffModel> StaffModel::read(const json::object& map, SecretForm form) {
  StaffModel s;
  KELVORA_TRY(id, readText(map, "_id"));
  s.id = std::move(id);
  struct TextKey {
    const char* suffix;
    std::string StaffModel::*member;
  };
  static const TextKey kTexts[] = {
      {"_gender", &StaffModel::billingUserGender},   {"_designation", &StaffModel::billingUserDesignation},
      {"_name", &StaffModel::billingUserName},       {"_user_name", &StaffModel::billingUserUserName},
      {"_email", &StaffModel::billingUserEmail},     {"_phone_number", &StaffModel::billingUserPhoneNumber},
      {"_city", &StaffModel::billingUserCity},       {"_state", &StaffModel::billingUserState},
      {"_address", &StaffModel::billingUserAddress}, {"_identity_number", &StaffModel::billingUserIdentityNumber},
  };
  for (const auto& t : kTexts) {
    KELVORA_TRY(value, readText(map, key(t.suffix)));
    s.*(t.member) = std::move(value);
  }
  KELVORA_TRY(dob, readTime(map, key("_dob")));
  s.billingUserDob = dob;
  KELVORA_TRY(password, readText(map, key("_password")));
  // Both secrets are required text; they are not kept as read but go through keep below.
  KELVORA_TRY(passcode, readText(map, key("_passcode")));
  KELVORA_TRY(licence, readOptText(map, key("_licence_number")));
  s.billingUserLicenceNumber = std::move(licence);
  KELVORA_TRY(expiry, readTime(map, key("_licence_expiry_date")));
  s.billingUserLicenceExpiryDate = expiry;
  KELVORA_TRY(vehicle, readOptText(map, key("_vehicle_type")));
  s.billingUserVehicleType = std::move(vehicle);
  KELVORA_TRY(morning, readBool(map, key("_is_morning_shift")));
  s.billingUserIsMorningShift = morning;
  KELVORA_TRY(night, readBool(map, key("_is_night_shift")));
  s.billingUserIsNightShift = night;
  KELVORA_TRY(status, readBool(map, "status"));
  s.status = status;
  KELVORA_TRY(web, readBool(map, "web_access"));
  s.webAccess = web;
  KELVORA_TRY(admin, readOptBool(map, "is_admin_access"));
  // When is_admin_access is absent, the member has no admin access.
  s.isAdminAccess = admin.value_or(false);

  // Whether a secret is a hash is known from where the record came from, never from its text: a
  // password that happens to begin like a hash is still hashed when received.
  bool storedHashes = false;
  // Only the stored form consults the marker; a received record never skips hashing, whatever keys
  // it carries.
  if (form == SecretForm::stored) {
    KELVORA_TRY(marked, readOptBool(map, kHashedMarker));
    storedHashes = marked.value_or(false);
  }
  // There are three cases. With the marker set in stored form, the value is kept as is. In stored
  // form without the marker, a value that already looks like a hash is kept. A received record
  // always has its secrets hashed.
  auto keep = [&](std::string value) {
    if (storedHashes) return value;
    // Stored before the marker: this terminal only ever stored hashes there.
    if (form == SecretForm::stored && isSecretHash(value)) return value;
    return hashSecret(value);
  };
  s.passwordHash = keep(std::move(password));
  s.passcodeHash = keep(std::move(passcode));
  // The source starts as a copy of the map, so keys this reader never looks at survive in it.
  s.source = ownedCopy(map);
  s.source[key("_password")] = s.passwordHash;
  s.source[key("_passcode")] = s.passcodeHash;
  // With the marker written, a later fromMap on this source keeps both hashes without testing them
  // with isSecretHash.
  s.source[kHashedMarker] = true;
  return s;
}

// Checks a plain secret against the kept hash through verifySecret; the record never holds the
// plain password.
bool StaffModel::checkPassword(std::string_view password) const {
  return verifySecret(passwordHash, password);
}
bool StaffModel::checkPasscode(std::string_view passcode) const {
  return verifySecret(passcodeHash, passcode);
}

}  // namespace kelvora
