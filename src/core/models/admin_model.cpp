/*
 * Reads and writes the sign-in account record. fromMap reads the id and token as required texts,
 * reads the optional flags directly and the optional texts through a table of member pointers, and
 * keeps the map as source; toMap writes that source back.
 */
#include "core/models/admin_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

ReadResult<AdminModel> AdminModel::fromMap(const json::object& map) {
  AdminModel a;
  KELVORA_TRY(id, readText(map, "_id"));
  a.id = std::move(id);
  KELVORA_TRY(jwt, readText(map, "jwt"));
  a.jwt = std::move(jwt);
  KELVORA_TRY(passwordSet, readOptBool(map, "client_user_is_password_set"));
  a.clientUserIsPasswordSet = passwordSet;
  // Pairs each optional text key with the member it fills, so the loop below reads all nine in
  // table order with one readOptText each.
  struct TextKey {
    const char* key;
    std::optional<std::string> AdminModel::*member;
  };
  static constexpr TextKey kTexts[] = {
      {"client_user_subdomain", &AdminModel::clientUserSubdomain},
      {"client_user_custom_domain", &AdminModel::clientUserCustomDomain},
      {"client_user_type_of_business", &AdminModel::clientUserTypeOfBusiness},
      {"client_user_last_name", &AdminModel::clientUserLastName},
      {"client_user_first_name", &AdminModel::clientUserFirstName},
      {"client_user_email", &AdminModel::clientUserEmail},
      {"client_user_phone_number", &AdminModel::clientUserPhoneNumber},
      {"client_user_whatsapp_phone", &AdminModel::clientUserWhatsappPhone},
      {"client_user_name_of_business", &AdminModel::clientUserNameOfBusiness},
  };
  for (const auto& t : kTexts) {
    KELVORA_TRY(value, readOptText(map, t.key));
    a.*(t.member) = std::move(value);
  }
  KELVORA_TRY(branchSet, readOptBool(map, "client_user_is_branch_set"));
  a.clientUserIsBranchSet = branchSet;
  // Kept only after every read above, and holding keys never read here too, so toMap can write
  // them back.
  a.source = ownedCopy(map);
  return a;
}

json::object AdminModel::toMap() const {
  json::object out = source;
  // Set on the copy, so source in memory still holds the token.
  out["jwt"] = "";
  return out;
}

}  // namespace kelvora
