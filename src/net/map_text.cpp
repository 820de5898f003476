/*
 * Renders JSON values and header lists as the log's brace-and-colon text, and masks secret values
 * before they are logged. appendMapText recurses through arrays and objects and writes texts
 * without quotes, so the output is not JSON and cannot be read back. maskSecrets rebuilds arrays
 * and objects member by member. A secret member's whole value, even a nested map, is replaced by
 * kMaskedValue.
 */
#include "net/map_text.h"

#include <algorithm>
#include <cctype>

namespace kelvora {

namespace {

// Example: {"a":[1,"x"],"b":null} is written as {a: [1, x], b: null}.
void appendMapText(std::string& out, const json::value& value) {
  switch (value.kind()) {
    case json::kind::null:
      out += "null";
      break;
    case json::kind::bool_:
      out += value.get_bool() ? "true" : "false";
      break;
    case json::kind::int64:
      out += std::to_string(value.get_int64());
      break;
    case json::kind::uint64:
      out += std::to_string(value.get_uint64());
      break;
    case json::kind::double_:
      appendJsonNumber(out, value.get_double());
      break;
    case json::kind::string:
      out += value.get_string();
      break;
    case json::kind::array: {
      out += '[';
      bool first = true;
      for (const json::value& element : value.get_array()) {
        if (!first) out += ", ";
        first = false;
        appendMapText(out, element);
      }
      out += ']';
      break;
    }
    case json::kind::object: {
      out += '{';
      bool first = true;
      for (const auto& member : value.get_object()) {
        if (!first) out += ", ";
        first = false;
        out += member.key();
        out += ": ";
        appendMapText(out, member.value());
      }
      out += '}';
      break;
    }
  }
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string toMapText(const json::value& value) {
  std::string out;
  appendMapText(out, value);
  return out;
}

std::string toMapText(const HttpHeaders& headers) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, value] : headers) {
    if (!first) out += ", ";
    first = false;
    out += name;
    out += ": ";
    out += value;
  }
  out += '}';
  return out;
}

bool isSecretName(std::string_view name) {
  // Matching is exact and case-sensitive on JSON member names, so "user_password" is masked but
  // "Password" is not.
  return name == "password" || name == "token" || name == "jwt" || endsWith(name, "_password") ||
         endsWith(name, "_passcode");
}

json::value maskSecrets(const json::value& value) {
  if (value.is_array()) {
    json::array out;
    out.reserve(value.get_array().size());
    for (const json::value& element : value.get_array()) out.push_back(maskSecrets(element));
    return out;
  }
  if (value.is_object()) {
    json::object out;
    out.reserve(value.get_object().size());
    for (const auto& member : value.get_object()) {
      if (isSecretName(member.key())) {
        out.insert_or_assign(member.key(), json::string(kMaskedValue));
      } else {
        out.insert_or_assign(member.key(), maskSecrets(member.value()));
      }
    }
    return out;
  }
  // Scalars come back unchanged, because whether they are masked depends on the member name above
  // them.
  return value;
}

HttpHeaders maskSecrets(const HttpHeaders& headers) {
  HttpHeaders out = headers;
  for (auto& [name, value] : out) {
    // Header names are lowered first, so a header named "Token" or "JWT" matches the lower-case
    // secret names.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // "authorization" is checked on its own because it fits none of the isSecretName rules.
    if (isSecretName(lower) || lower == "authorization") value = std::string(kMaskedValue);
  }
  return out;
}

}  // namespace kelvora
