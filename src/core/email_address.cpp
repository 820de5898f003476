/*
 * Checks an e-mail address by hand: the text before the first "@" must be non-empty and made of
 * allowed characters, and the rest is split at dots into labels that are each checked.
 */
#include "core/email_address.h"

#include <algorithm>

namespace kelvora {

namespace {

bool isAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLocalChar(char c) {
  return isAlnum(c) || std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
}

bool isDomainLabel(std::string_view label) {
  if (label.empty() || label.size() > 63) return false;
  if (!isAlnum(label.front()) || !isAlnum(label.back())) return false;
  return std::ranges::all_of(label, [](char c) { return isAlnum(c) || c == '-'; });
}

}  // namespace

bool isValidEmail(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  if (!std::ranges::all_of(text.substr(0, at), isLocalChar)) return false;
  std::string_view domain = text.substr(at + 1);
  int labels = 0;
  while (true) {
    const std::size_t dot = domain.find('.');
    if (!isDomainLabel(domain.substr(0, dot))) return false;
    ++labels;
    if (dot == std::string_view::npos) break;
    domain.remove_prefix(dot + 1);
  }
  return labels >= 2;
}

}  // namespace kelvora
