#pragma once

// Readers and writers shared by the record types of this folder.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/json_map.h"
#include "core/read_error.h"

namespace kelvora {

// A copy of `map` in the default memory resource, so that a record can outlive the parsed text it
// was read from (list readers parse each element into a scratch arena).
json::object ownedCopy(const json::object& map);

// While one of these is alive on a thread, records read there share equal source maps (the same
// catalogue add-on on many order lines) and local-time conversions of the same hour. Reading a stored
// list opens one; scopes nest. Outside a scope nothing is cached, so a changed time zone is seen.
class BulkReadScope {
 public:
  BulkReadScope();
  ~BulkReadScope();
  BulkReadScope(const BulkReadScope&) = delete;
  BulkReadScope& operator=(const BulkReadScope&) = delete;

  struct Caches {
    // Add-ons read so far, by their "_id": the shared bodies of the AddonsModels read, each holding the
    // text of its map, which is what an add-on read later is compared by.
    struct TextHash {
      using is_transparent = void;
      std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<const void>>, TextHash, std::equal_to<>> addonsById;
    std::unordered_map<std::string, std::optional<TimePoint>, TextHash, std::equal_to<>> hourStarts;
    // Add-ons read from parsed texts so far, each with the shape of its map (kept by the add-on
    // reader), found through an open-addressed table of (hash of the "_id", index + 1): tens of
    // thousands of them are looked up a hundred thousand times in one read of the stored orders.
    std::vector<std::shared_ptr<const void>> addonShapes;
    std::vector<std::pair<uint64_t, uint32_t>> addonShapeSlots;
  };
  static Caches* current();

 private:
  std::unique_ptr<Caches> caches_;
  BulkReadScope* outer_;
};

// Equal JSON with members in the same order: what decides that two maps write the same text.
bool sameJsonText(const json::value& a, const json::value& b);
bool sameJsonText(const json::object& a, const json::object& b);

// An identifier: missing or null gives a new version-1 UUID; any other non-text is an error.
ReadResult<std::string> readIdOrNew(const json::object& map, std::string_view key);
ReadResult<std::string> readIdOrNew(const JsonMap& map, std::string_view key);

// Times are ISO-8601 texts; local when they carry no zone.
ReadResult<TimePoint> readTime(const json::object& map, std::string_view key);
ReadResult<std::optional<TimePoint>> readOptTime(const json::object& map, std::string_view key);
ReadResult<TimePoint> readTime(const JsonMap& map, std::string_view key);
ReadResult<std::optional<TimePoint>> readOptTime(const JsonMap& map, std::string_view key);
json::value timeValue(const std::optional<TimePoint>& time);

// A time as records hold it: whole microseconds, the precision of the written form, so that a
// record written and read back compares equal.
TimePoint toRecordTime(TimePoint time);

// A required enum written as its bare name; `parse` returns none for unknown names.
template <class E, class Parse>
ReadResult<E> readEnum(const json::object& map, std::string_view key, Parse parse) {
  KELVORA_TRY(name, readText(map, key));
  auto value = parse(name);
  if (!value) return readFailure(std::string(key), "unknown value \"" + name + "\"");
  return *value;
}

template <class E, class Parse>
ReadResult<E> readEnum(const JsonMap& map, std::string_view key, Parse parse) {
  KELVORA_TRY(name, readTextView(map, key));
  auto value = parse(name);
  if (!value) return readFailure(std::string(key), "unknown value \"" + std::string(name) + "\"");
  return *value;
}

// A required nested record; its errors are reported under `key`.
template <class T>
ReadResult<T> readRecord(const JsonMap& map, std::string_view key) {
  KELVORA_TRY(object, readObject(map, key));
  auto record = readMapRecord<T>(object);
  if (!record) return std::unexpected(record.error().within(std::string(key)));
  return std::move(*record);
}

// An optional nested record: missing or null gives none.
template <class T>
ReadResult<std::optional<T>> readOptRecord(const JsonMap& map, std::string_view key) {
  KELVORA_TRY(object, readOptObject(map, key));
  if (!object) return std::optional<T>{};
  auto record = readMapRecord<T>(*object);
  if (!record) return std::unexpected(record.error().within(std::string(key)));
  return std::optional<T>(std::move(*record));
}

// A list of records that may be missing or null (read as empty).
template <class T>
ReadResult<std::vector<T>> readOptRecordList(const JsonMap& map, std::string_view key) {
  KELVORA_TRY(list, readOptArray(map, key));
  if (!list) return std::vector<T>{};
  return readRecordList<T>(*list, key);
}

template <class T>
ReadResult<T> readRecord(const json::object& map, std::string_view key) {
  KELVORA_TRY(object, readObject(map, key));
  auto record = T::fromMap(*object);
  if (!record) return std::unexpected(record.error().within(std::string(key)));
  return std::move(*record);
}

// An optional nested record: missing or null gives none.
template <class T>
ReadResult<std::optional<T>> readOptRecord(const json::object& map, std::string_view key) {
  KELVORA_TRY(object, readOptObject(map, key));
  if (object == nullptr) return std::optional<T>{};
  auto record = T::fromMap(*object);
  if (!record) return std::unexpected(record.error().within(std::string(key)));
  return std::optional<T>(std::move(*record));
}

// A list of records that may be missing or null (read as empty).
template <class T>
ReadResult<std::vector<T>> readOptRecordList(const json::object& map, std::string_view key) {
  KELVORA_TRY(list, readOptArray(map, key));
  if (list == nullptr) return std::vector<T>{};
  return readRecordList<T>(map, key);
}

template <class T>
json::array recordListValue(const std::vector<T>& records) {
  json::array out;
  out.reserve(records.size());
  for (const auto& r : records) out.emplace_back(r.toMap());
  return out;
}

template <class T>
json::value optRecordValue(const std::optional<T>& record) {
  if (!record) return nullptr;
  return record->toMap();
}

inline json::value optTextValue(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return json::value(*text);
}

inline json::value optNumberValue(const std::optional<double>& number) {
  if (!number) return nullptr;
  return json::value(*number);
}

}  // namespace kelvora

// Checks a member that is validated but not held; returns its error from the enclosing function.
#define KELVORA_CHECK(expr)                                                               \
  do {                                                                                    \
    if (auto check_ = (expr); !check_) return std::unexpected(std::move(check_.error())); \
  } while (0)
