#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/models/model_reading.h"
#include "core/read_error.h"

namespace kelvora {

// Calls `visit` with each element of the JSON list `text` and the element's own text, parsed one at
// a time into a reused scratch arena, so reading a large stored list never holds the whole document
// tree in memory. The element lives only during the call. Errors name "key[index]".
ReadResult<std::size_t> forEachListElement(
    std::string_view text, std::string_view key,
    const std::function<std::optional<ReadError>(const json::value& element, std::string_view elementText,
                                                 std::size_t index)>& visit);

// Reads a stored JSON list of records `T::fromMap`; fails as a whole on the first bad element.
template <class T>
ReadResult<std::vector<T>> readRecordListText(std::string_view text, std::string_view key) {
  std::vector<T> out;
  BulkReadScope scope;
  auto done = forEachListElement(
      text, key,
      [&](const json::value& v, std::string_view elementText, std::size_t index) -> std::optional<ReadError> {
        const auto at = [&] { return std::string(key) + "[" + std::to_string(index) + "]"; };
        if (!v.is_object()) return ReadError{at(), "expected a map, found " + jsonKindName(v)};
        ReadResult<T> record = [&] {
          if constexpr (KeepsSourceText<T>) {
            return T::fromMapText(v.get_object(), elementText);
          } else {
            return T::fromMap(v.get_object());
          }
        }();
        if (!record) return record.error().within(at());
        out.push_back(std::move(*record));
        return std::nullopt;
      });
  if (!done) return std::unexpected(std::move(done.error()));
  return out;
}

// The JSON text of a list of records, each written through `toMap`.
template <class T>
std::string writeRecordListText(const std::vector<T>& records) {
  std::string out;
  out.push_back('[');
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i != 0) out.push_back(',');
    appendJsonText(out, records[i].toMap());
  }
  out.push_back(']');
  return out;
}

}  // namespace kelvora
