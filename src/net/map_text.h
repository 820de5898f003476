#pragma once

#include <string>

#include "core/json.h"
#include "net/http_headers.h"

namespace kelvora {

// The log's map text form: {key: value, ...}, [a, b], texts and numbers bare, null as "null".
std::string toMapText(const json::value& value);
std::string toMapText(const HttpHeaders& headers);

// A copy of `value` in which every member named "password", "token" or "jwt", or whose name ends
// in "_password" or "_passcode", at any depth, holds a run of asterisks instead of its value.
json::value maskSecrets(const json::value& value);

// The same rule for a header map; "Authorization" is masked too, since it carries the token.
HttpHeaders maskSecrets(const HttpHeaders& headers);

// True for a member name whose value the log must not show.
bool isSecretName(std::string_view name);

inline constexpr std::string_view kMaskedValue = "********";

}  // namespace kelvora
