#pragma once

#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// A staff member (the back office's billing user). Password and passcode are held only as salted
// one-way hashes; the source map carries the hashes in their place.
struct StaffModel {
  static constexpr const char* kPrefix = "billing_user";

  std::string id;
  std::string billingUserGender;
  std::string billingUserDesignation;
  std::string billingUserName;  // display name
  TimePoint billingUserDob{};
  std::string billingUserUserName;  // sign-in name
  std::string passwordHash;
  std::string passcodeHash;
  std::string billingUserEmail;
  std::string billingUserPhoneNumber;
  std::string billingUserCity;
  std::string billingUserState;
  std::string billingUserAddress;
  std::string billingUserIdentityNumber;
  std::optional<std::string> billingUserLicenceNumber;
  TimePoint billingUserLicenceExpiryDate{};
  std::optional<std::string> billingUserVehicleType;
  bool billingUserIsMorningShift = false;
  bool billingUserIsNightShift = false;
  bool status = false;
  bool webAccess = false;
  bool isAdminAccess = false;
  json::object source;

  // Marks the terminal's own form of the record: its password and passcode are hashes. The back
  // office never sends it (a received one is dropped), so a received secret is always hashed, whatever
  // its text looks like.
  static constexpr const char* kHashedMarker = "kelvora_hashed_secrets";

  // A record as the back office sends it: password and passcode are in the clear and are hashed.
  // Hashing is costly: build lists of staff off the UI thread.
  static ReadResult<StaffModel> fromReceivedMap(const json::object& map);
  // A record in the terminal's own form (read back from the store): with the marker, the secrets are
  // the hashes. A record stored before the marker existed keeps values that are hashes and hashes the
  // others.
  static ReadResult<StaffModel> fromMap(const json::object& map);
  // The terminal's form: the source map with the hashes in place of the secrets, and the marker.
  json::object toMap() const { return source; }

  bool checkPassword(std::string_view password) const;
  bool checkPasscode(std::string_view passcode) const;

 private:
  enum class SecretForm { received, stored };
  static ReadResult<StaffModel> read(const json::object& map, SecretForm form);
};

}  // namespace kelvora
