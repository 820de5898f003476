#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/read_error.h"

namespace kelvora {

namespace json = boost::json;

// JSON text of a value: numbers in shortest round-trip form (a double keeps a ".0" so that it
// reads back as a double), strings escaped as JSON requires, members in their stored order.
// JSON has no NaN or infinity, and the readers refuse them: a value that may hold one (a number
// computed rather than read) is written with writeJsonText, which refuses it. Here a non-finite
// number is written as null, which is only fit for log and diagnostic texts.
std::string toJsonText(const json::value& value);
void appendJsonText(std::string& out, const json::value& value);
void appendJsonString(std::string& out, std::string_view text);
void appendJsonNumber(std::string& out, double number);

// The same text, or an error naming the first non-finite number ("number out of range") under
// `key`: never a text that parseJson would refuse.
ReadResult<std::string> writeJsonText(const json::value& value, std::string_view key = {});

// Where the first NaN or infinity of a value sits, as a key path below it ("" for the value itself,
// "response[2].price"); none when every number is finite.
std::optional<std::string> nonFiniteNumberPath(const json::value& value);

// Deepest nesting of lists and maps a JSON text may have. Records nest a few levels; a deeper text
// is refused before the recursive walks over a value (writing, range checks) could exhaust the stack.
inline constexpr std::size_t kJsonMaxDepth = 32;
// The options of every JSON parse of the terminal: strict JSON (no comments, no trailing commas,
// valid UTF-8 only) and the depth limit above.
const json::parse_options& jsonParseOptions();
// The reason a parse failed, in plain words ("nested deeper than 32 levels", "not valid UTF-8 at
// byte 12", "a lone surrogate in an escape"); `text` is what was parsed.
std::string jsonErrorReason(const boost::system::error_code& ec, std::string_view text);

// Parses a JSON text; the error names `key` (the record-store key or field being read). A number too
// large for a double (1e999999) is refused as "number out of range", naming where it is, rather
// than read as infinity. Fractions read as the nearest double, so a shortest-form number reads back
// exactly. The value is built in `storage` (the default resource when none).
ReadResult<json::value> parseJson(std::string_view text, std::string_view key = {}, json::storage_ptr storage = {});
// The same for the value at the start of `text`, leaving what follows it to the caller; `used` is how
// much of the text the value and the blanks after it took.
ReadResult<json::value> parseJsonPrefix(std::string_view text, std::string_view key, std::size_t& used,
                                        json::storage_ptr storage = {});
// The error parseJson gives for a parsed value holding such a number, if it holds one.
std::optional<ReadError> outOfRangeNumber(const json::value& value, std::string_view key);

// Name of a JSON value's kind for error messages ("a text", "a list", ...).
std::string jsonKindName(const json::value& value);

// Typed readers of one member of a map. Each error names the member.
// Required: the member must be present and of the kind; null is an error.
ReadResult<std::string> readText(const json::object& map, std::string_view key);
ReadResult<int64_t> readInt(const json::object& map, std::string_view key);
ReadResult<double> readNumber(const json::object& map, std::string_view key);
ReadResult<bool> readBool(const json::object& map, std::string_view key);
ReadResult<const json::object*> readObject(const json::object& map, std::string_view key);
ReadResult<const json::array*> readArray(const json::object& map, std::string_view key);

// Optional: a missing member or null gives nullopt; any other wrong kind is an error.
ReadResult<std::optional<std::string>> readOptText(const json::object& map, std::string_view key);
ReadResult<std::optional<int64_t>> readOptInt(const json::object& map, std::string_view key);
ReadResult<std::optional<double>> readOptNumber(const json::object& map, std::string_view key);
ReadResult<std::optional<bool>> readOptBool(const json::object& map, std::string_view key);
ReadResult<const json::object*> readOptObject(const json::object& map, std::string_view key);  // nullptr when absent
ReadResult<const json::array*> readOptArray(const json::object& map, std::string_view key);    // nullptr when absent

// Conversions of a value already found (used for list elements); `key` names it in errors.
ReadResult<std::string> asText(const json::value& value, std::string_view key);
ReadResult<int64_t> asInt(const json::value& value, std::string_view key);
ReadResult<double> asNumber(const json::value& value, std::string_view key);
ReadResult<bool> asBool(const json::value& value, std::string_view key);
ReadResult<const json::object*> asObject(const json::value& value, std::string_view key);
ReadResult<const json::array*> asArray(const json::value& value, std::string_view key);

// Reads every element of a list with `read(const json::value&) -> ReadResult<T>`; an element's
// error is reported under "key[index]".
template <class T, class Reader>
ReadResult<std::vector<T>> readList(const json::array& list, std::string_view key, Reader&& read) {
  std::vector<T> out;
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto element = read(list[i]);
    if (!element) return std::unexpected(element.error().within(std::string(key) + "[" + std::to_string(i) + "]"));
    out.push_back(std::move(*element));
  }
  return out;
}

// Reads a list of records `T::fromMap(const json::object&)` stored under `key` of `map`.
template <class T>
ReadResult<std::vector<T>> readRecordList(const json::object& map, std::string_view key) {
  KELVORA_TRY(list, readArray(map, key));
  return readList<T>(*list, key, [](const json::value& v) -> ReadResult<T> {
    if (!v.is_object()) return readFailure("", "expected a map, found " + jsonKindName(v));
    return T::fromMap(v.get_object());
  });
}

}  // namespace kelvora
