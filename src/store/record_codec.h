#pragma once

#include <string>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// How a stored element is read and written. Records provide `static ReadResult<T> fromMap(const
// json::object&)` and `json::object toMap() const`; plain texts are stored as JSON strings.
template <class T>
struct RecordCodec {
  static ReadResult<T> read(const json::value& value) {
    if (!value.is_object()) return readFailure("", "expected a map, found " + jsonKindName(value));
    return T::fromMap(value.get_object());
  }
  static std::string write(const T& record) { return toJsonText(record.toMap()); }
};

template <>
struct RecordCodec<std::string> {
  static ReadResult<std::string> read(const json::value& value) { return asText(value, ""); }
  static std::string write(const std::string& text) {
    std::string out;
    appendJsonString(out, text);
    return out;
  }
};

}  // namespace kelvora
