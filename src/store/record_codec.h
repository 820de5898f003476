#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/json_map.h"
#include "core/models/record_list_text.h"
#include "core/models/record_readers.h"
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
  // The same, for an element whose stored text is at hand: records that keep their source keep
  // that text instead of writing their map again.
  static ReadResult<T> read(const json::value& value, std::string_view text) {
    if constexpr (KeepsSourceText<T>) {
      if (!value.is_object()) return readFailure("", "expected a map, found " + jsonKindName(value));
      return T::fromMapText(value.get_object(), text);
    } else {
      return read(value);
    }
  }
  // The same from the element's stored text, through the fast reader for records read over JsonMap;
  // errors are named under `where`.
  static ReadResult<T> readText(std::string_view text, std::string_view where) {
    if constexpr (ReadsJsonMap<T> || ReadsJsonMapText<T>) {
      return readRecordText<T>(text, where);
    } else {
      constexpr std::size_t kFirstBlock = 64 * 1024;
      thread_local const auto buffer = std::make_unique<unsigned char[]>(kFirstBlock);
      json::monotonic_resource arena(buffer.get(), kFirstBlock);
      KELVORA_TRY(v, parseJson(text, where, json::storage_ptr(&arena)));
      auto record = read(v, text);
      if (!record) return std::unexpected(record.error().within(std::string(where)));
      return record;
    }
  }
  // Nothing for a record holding a number that JSON cannot carry (NaN, infinity): such a text
  // would be refused by the reader at the next start, so the last good stored value is kept.
  static std::optional<std::string> write(const T& record) {
    auto text = writeJsonText(record.toMap());
    if (!text) return std::nullopt;
    return std::move(*text);
  }
};

template <>
struct RecordCodec<std::string> {
  static ReadResult<std::string> read(const json::value& value) { return asText(value, ""); }
  static ReadResult<std::string> read(const json::value& value, std::string_view) { return read(value); }
  static ReadResult<std::string> readText(std::string_view text, std::string_view where) {
    boost::system::error_code ec;
    const json::value v = json::parse(text, ec, {}, jsonParseOptions());
    if (ec) return readFailure(std::string(where), "not valid JSON (" + jsonErrorReason(ec, text) + ")");
    auto read = asText(v, "");
    if (!read) return std::unexpected(read.error().within(std::string(where)));
    return read;
  }
  static std::optional<std::string> write(const std::string& text) {
    std::string out;
    appendJsonString(out, text);
    return out;
  }
};

}  // namespace kelvora
