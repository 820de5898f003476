#pragma once

#include <optional>
#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// The back-office account (the client user), as the sign-in answer gives it.
struct AdminModel {
  std::string id;
  std::string jwt;  // the sign-in token; held in memory only
  std::optional<bool> clientUserIsPasswordSet;
  std::optional<std::string> clientUserSubdomain;
  std::optional<std::string> clientUserCustomDomain;
  std::optional<std::string> clientUserTypeOfBusiness;
  std::optional<std::string> clientUserLastName;
  std::optional<std::string> clientUserFirstName;
  std::optional<std::string> clientUserEmail;
  std::optional<std::string> clientUserPhoneNumber;
  std::optional<std::string> clientUserWhatsappPhone;
  std::optional<std::string> clientUserNameOfBusiness;
  std::optional<bool> clientUserIsBranchSet;
  json::object source;

  static ReadResult<AdminModel> fromMap(const json::object& map);
  // The source map with the empty text under "jwt": the token never reaches the store.
  json::object toMap() const;
};

}  // namespace kelvora
