#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/read_error.h"
#include "net/api_manager.h"

namespace kelvora {

// Why a fetch from the back office changed nothing: it could not be made, or its answer could not
// be read as a whole.
struct FetchError {
  enum class Kind { unreachable, unreadable };
  Kind kind = Kind::unreachable;
  std::string message;
};

template <class T>
using FetchResult = std::expected<T, FetchError>;

// The records of the answer's "response" list, each read with T::fromMap. The success flag is not
// consulted; any element that breaks its reading rules fails the whole list, so that a partial
// list never replaces a complete one.
template <class T>
FetchResult<std::vector<T>> readResponseList(const ApiResult& result, std::string_view endpoint) {
  const std::string where(endpoint);
  if (!result) return std::unexpected(FetchError{FetchError::Kind::unreachable, where + ": " + result.error().message});
  auto unreadable = [&](const std::string& what) {
    return std::unexpected(FetchError{FetchError::Kind::unreadable, where + ": " + what});
  };
  auto data = result->data();
  if (!data) return unreadable(data.error().message());
  if (!data->is_array()) return unreadable("\"response\": expected a list, found " + jsonKindName(*data));
  auto records = readList<T>(data->get_array(), "response", [](const json::value& v) -> ReadResult<T> {
    if (!v.is_object()) return readFailure("", "expected a map, found " + jsonKindName(v));
    return T::fromMap(v.get_object());
  });
  if (!records) return unreadable(records.error().message());
  return std::move(*records);
}

}  // namespace kelvora
