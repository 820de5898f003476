#pragma once

#include <expected>
#include <string>
#include <utility>

namespace kelvora {

// Why a stored or received value could not be read: the key (a path such as
// "guests[1].qty") and what was wrong with it.
struct ReadError {
  std::string key;
  std::string what;

  std::string message() const { return key.empty() ? what : "\"" + key + "\": " + what; }

  // The same error seen from the record that holds this one, e.g. within("guests[1]").
  ReadError within(const std::string& prefix) const {
    ReadError e{prefix, what};
    if (!key.empty()) e.key += (key.front() == '[' ? "" : ".") + key;
    return e;
  }
};

template <class T>
using ReadResult = std::expected<T, ReadError>;

inline std::unexpected<ReadError> readFailure(std::string key, std::string what) {
  return std::unexpected(ReadError{std::move(key), std::move(what)});
}

}  // namespace kelvora

// Unwraps a ReadResult into `var`, or returns its error from the enclosing function.
#define KELVORA_TRY(var, expr)                                                  \
  auto var##_result_ = (expr);                                                  \
  if (!var##_result_) return std::unexpected(std::move(var##_result_.error())); \
  auto var = std::move(*var##_result_)
