#pragma once

// The reading interface of records. A record's reader is written once over JsonMap, and reads the
// same either from a Boost.JSON tree (a back-office answer, a map built in code) or straight from
// a JSON text parsed by the fast parser (stored orders and catalogue lists): the same rules, the
// same errors naming the key. The fast parser's document is never exposed; this header does not
// include it.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

class JsonList;
class JsonMap;
struct JsonReadContext;

namespace detail {
// The fast parser's reference to an element of its document (two words), held opaquely.
struct ParsedRef {
  const void* document = nullptr;
  std::size_t index = 0;
};
}  // namespace detail

// One value of a map or list being read.
class JsonValue {
 public:
  explicit JsonValue(const json::value& value) : tree_(&value) {}

  bool isNull() const;
  // The value of a number as a double (as Boost.JSON's to_number<double> gives it); none for other kinds.
  std::optional<double> number() const;
  // "a text", "a list", ...: the kind's name in error messages.
  std::string kindName() const;
  // A copy in the default memory resource, e.g. to keep a map as it was read.
  json::value toValue() const;
  // The JSON text of the value as toJsonText writes it.
  void appendText(std::string& out) const;

 private:
  friend class JsonMap;
  friend class JsonList;
  friend struct JsonAccess;
  JsonValue(detail::ParsedRef ref, JsonReadContext* context) : parsed_(ref), context_(context) {}
  const json::value* tree_ = nullptr;
  detail::ParsedRef parsed_;
  JsonReadContext* context_ = nullptr;
};

// The members of a map that holds no list or map, kept to tell quickly whether a map read later
// writes the same text (the same members in the same order with the same values).
class ScalarMapShape {
 private:
  friend class JsonMap;
  // Per member its kind, value bits and the lengths of its key and text, then the bytes of both: one
  // block, written once and compared in one pass.
  std::string bytes_;
  std::size_t count_ = 0;
};

// A map being read. Members are looked up by key; the member after the one found last is tried first.
class JsonMap {
 public:
  explicit JsonMap(const json::object& map) : tree_(&map) {}
  JsonMap(JsonMap&& other) noexcept;
  JsonMap& operator=(JsonMap&&) = delete;
  JsonMap(const JsonMap&) = delete;
  ~JsonMap();

  std::optional<JsonValue> find(std::string_view key) const;
  std::size_t size() const;
  // The map as a Boost.JSON object in the default memory resource.
  json::object toObject() const;
  // The JSON text of the map as toJsonText writes it.
  void appendText(std::string& out) const;
  // The shape of a map of a parsed text whose members are all scalars; none otherwise.
  std::optional<ScalarMapShape> scalarShape() const;
  // Whether this map of a parsed text has that shape (and so writes the same text).
  bool hasShape(const ScalarMapShape& shape) const;
  // The map read from a Boost.JSON tree, or null when it comes from a parsed text.
  const json::object* tree() const { return tree_; }

  // Says that the map was taken whole rather than member by member (copied, or matched by its text).
  void markWhole() const;
  // The same, and checks, when the map comes from a parsed text, that no map in it repeats a key: a
  // text that does is read again as a Boost.JSON tree reads it (the last value of a key counts), and
  // false says that what was read from it now is not to be kept.
  bool checkWhole() const;

 private:
  friend class JsonValue;
  friend class JsonList;
  friend struct JsonAccess;
  JsonMap(detail::ParsedRef ref, JsonReadContext* context) : parsed_(ref), context_(context) {}
  void checkKeys() const;

  const json::object* tree_ = nullptr;
  detail::ParsedRef parsed_;
  JsonReadContext* context_ = nullptr;
  // Lookups in a parsed map: where the last member was found, which members were found, how often.
  mutable detail::ParsedRef cursor_;
  mutable std::size_t cursorIndex_ = SIZE_MAX;
  mutable uint64_t found_ = 0;
  mutable std::size_t hits_ = 0;
};

// A list being read.
class JsonList {
 public:
  explicit JsonList(const json::array& list) : tree_(&list) {}

  std::size_t size() const;
  // Calls visit(const JsonValue&, std::size_t index) -> bool for each element until it returns false.
  template <class Visit>
  void forEach(Visit&& visit) const {
    forEachElement(&visit, [](void* self, const JsonValue& v, std::size_t i) {
      return (*static_cast<std::remove_reference_t<Visit>*>(self))(v, i);
    });
  }

 private:
  friend class JsonValue;
  friend class JsonMap;
  friend struct JsonAccess;
  JsonList(detail::ParsedRef ref, JsonReadContext* context) : parsed_(ref), context_(context) {}
  void forEachElement(void* self, bool (*visit)(void*, const JsonValue&, std::size_t)) const;

  const json::array* tree_ = nullptr;
  detail::ParsedRef parsed_;
  JsonReadContext* context_ = nullptr;
};

std::string jsonKindName(const JsonValue& value);

// Conversions of a value already found (list elements); `key` names it in errors.
ReadResult<std::string> asText(const JsonValue& value, std::string_view key);
ReadResult<int64_t> asInt(const JsonValue& value, std::string_view key);
ReadResult<double> asNumber(const JsonValue& value, std::string_view key);
ReadResult<bool> asBool(const JsonValue& value, std::string_view key);
ReadResult<JsonMap> asObject(const JsonValue& value, std::string_view key);
ReadResult<JsonList> asArray(const JsonValue& value, std::string_view key);
// The text of a text value without a copy; valid while the value's source lives.
ReadResult<std::string_view> asTextView(const JsonValue& value, std::string_view key);

// Typed readers of one member, with the rules and errors of their Boost.JSON namesakes (core/json.h).
ReadResult<std::string> readText(const JsonMap& map, std::string_view key);
ReadResult<int64_t> readInt(const JsonMap& map, std::string_view key);
ReadResult<double> readNumber(const JsonMap& map, std::string_view key);
ReadResult<bool> readBool(const JsonMap& map, std::string_view key);
ReadResult<JsonMap> readObject(const JsonMap& map, std::string_view key);
ReadResult<JsonList> readArray(const JsonMap& map, std::string_view key);
ReadResult<std::string_view> readTextView(const JsonMap& map, std::string_view key);

ReadResult<std::optional<std::string>> readOptText(const JsonMap& map, std::string_view key);
ReadResult<std::optional<int64_t>> readOptInt(const JsonMap& map, std::string_view key);
ReadResult<std::optional<double>> readOptNumber(const JsonMap& map, std::string_view key);
ReadResult<std::optional<bool>> readOptBool(const JsonMap& map, std::string_view key);
ReadResult<std::optional<JsonMap>> readOptObject(const JsonMap& map, std::string_view key);
ReadResult<std::optional<JsonList>> readOptArray(const JsonMap& map, std::string_view key);
ReadResult<std::optional<std::string_view>> readOptTextView(const JsonMap& map, std::string_view key);

// The member `key` of a map, or null. Tries the member after the one found last in the same map
// first, as records read their members in the order they were written.
const json::value* findMember(const json::object& map, std::string_view key);

// Reads every element of a list with `read(const JsonValue&) -> ReadResult<T>`; an element's error is
// reported under "key[index]".
template <class T, class Reader>
ReadResult<std::vector<T>> readList(const JsonList& list, std::string_view key, Reader&& read) {
  std::vector<T> out;
  out.reserve(list.size());
  std::optional<ReadError> error;
  list.forEach([&](const JsonValue& v, std::size_t i) {
    auto element = read(v);
    if (!element) {
      error = element.error().within(std::string(key) + "[" + std::to_string(i) + "]");
      return false;
    }
    out.push_back(std::move(*element));
    return true;
  });
  if (error) return std::unexpected(std::move(*error));
  return out;
}

// Records whose reader is written over JsonMap (`readMapOf(map, std::type_identity<T>)`, see
// core/models/record_readers.h); others (read from a Boost.JSON object only) are handed the map as
// such an object.
template <class T>
concept ReadsJsonMap = requires(const JsonMap& map) {
  { readMapOf(map, std::type_identity<T>{}) } -> std::same_as<ReadResult<T>>;
};

template <class T>
ReadResult<T> readMapRecord(const JsonMap& map) {
  if constexpr (ReadsJsonMap<T>) {
    return readMapOf(map, std::type_identity<T>{});
  } else {
    if (map.tree() != nullptr) return T::fromMap(*map.tree());
    map.markWhole();
    return T::fromMap(map.toObject());
  }
}

// Reads the list of records `T::fromMap` of a list value.
template <class T>
ReadResult<std::vector<T>> readRecordList(const JsonList& list, std::string_view key) {
  return readList<T>(list, key, [](const JsonValue& v) -> ReadResult<T> {
    auto map = asObject(v, "");
    if (!map) return readFailure("", "expected a map, found " + v.kindName());
    return readMapRecord<T>(*map);
  });
}

// Reads a list of records stored under `key` of `map`.
template <class T>
ReadResult<std::vector<T>> readRecordList(const JsonMap& map, std::string_view key) {
  KELVORA_TRY(list, readArray(map, key));
  return readRecordList<T>(list, key);
}

// Reads one JSON text that must hold a map, with `read(self, map, text)`. Texts the fast parser
// takes are read from its document; any other text (not JSON, a number beyond its range, a key
// written twice) is read from its Boost.JSON tree as before, so the outcome and the error texts
// are those of the tree. Errors are named under `where`.
using MapTextReader = std::optional<ReadError> (*)(void* self, const JsonMap& map, std::string_view text);
std::optional<ReadError> readMapText(std::string_view text, std::string_view where, void* self, MapTextReader read);

// Records that keep their source map take the text they were read from instead of writing it again.
template <class T>
concept KeepsSourceText = requires(const json::object& map, std::string_view text) {
  { T::fromMapText(map, text) } -> std::same_as<ReadResult<T>>;
};
template <class T>
concept ReadsJsonMapText = requires(const JsonMap& map, std::string_view text) {
  { readMapTextOf(map, text, std::type_identity<T>{}) } -> std::same_as<ReadResult<T>>;
};

// Reads a record from the JSON text of its map (a stored element); errors are named under `where`.
template <class T>
ReadResult<T> readRecordText(std::string_view text, std::string_view where) {
  std::optional<T> out;
  auto read = [&out](const JsonMap& map, std::string_view mapText) -> std::optional<ReadError> {
    ReadResult<T> record = [&] {
      if constexpr (ReadsJsonMapText<T>) {
        return readMapTextOf(map, mapText, std::type_identity<T>{});
      } else if constexpr (KeepsSourceText<T>) {
        if (map.tree() != nullptr) return T::fromMapText(*map.tree(), mapText);
        map.markWhole();
        return T::fromMapText(map.toObject(), mapText);
      } else {
        return readMapRecord<T>(map);
      }
    }();
    if (!record) return std::move(record.error());
    out = std::move(*record);
    return std::nullopt;
  };
  auto error = readMapText(text, where, &read, [](void* self, const JsonMap& map, std::string_view mapText) {
    return (*static_cast<decltype(read)*>(self))(map, mapText);
  });
  if (error) return std::unexpected(std::move(*error));
  return std::move(*out);
}

}  // namespace kelvora
