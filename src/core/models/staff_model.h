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

  // Password and passcode given in the clear (as the back office sends them) are hashed; values that
  // already are hashes (a record read back from the store) are kept as they are. Hashing is costly:
  // build lists of staff off the UI thread.
  static ReadResult<StaffModel> fromMap(const json::object& map);
  json::object toMap() const { return source; }

  bool checkPassword(std::string_view password) const;
  bool checkPasscode(std::string_view passcode) const;
};

}  // namespace kelvora
