/*
 * Holds the reading helpers shared by the record types. BulkReadScope installs per-thread caches
 * through a thread_local pointer: each scope saves the scope that was current and restores it when
 * destroyed. sameJsonText compares JSON including member order. readIdOrNew, readTime and
 * readOptTime each have an overload for plain objects and one for JsonMaps. A time text first
 * tries a fast path that works only inside a scope, then parseIso8601, and the result is floored
 * to microseconds.
 */
#include "core/models/model_reading.h"

#include <unordered_map>

#include "core/uuid.h"

namespace kelvora {

json::object ownedCopy(const json::object& map) {
  // A default storage_ptr names the default memory resource, so the copy owns its memory apart
  // from any arena the source lives in.
  return json::object(map, json::storage_ptr());
}

namespace {

thread_local BulkReadScope* currentScope = nullptr;

}  // namespace

// Scopes must end in reverse order of creation on a thread, because the destructor restores the
// saved pointer rather than searching for it.
BulkReadScope::BulkReadScope() : caches_(std::make_unique<Caches>()), outer_(currentScope) {
  currentScope = this;
}

BulkReadScope::~BulkReadScope() {
  currentScope = outer_;
}

// Only the innermost scope's caches are visible, so a nested scope starts with empty caches.
BulkReadScope::Caches* BulkReadScope::current() {
  return currentScope ? currentScope->caches_.get() : nullptr;
}

// Members are compared pairwise in iteration order, so two maps holding the same members in a
// different order differ here.
bool sameJsonText(const json::object& x, const json::object& y) {
  if (x.size() != y.size()) return false;
  for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
    if (i->key() != j->key() || !sameJsonText(i->value(), j->value())) return false;
  }
  return true;
}

bool sameJsonText(const json::value& a, const json::value& b) {
  if (a.kind() != b.kind()) return false;
  if (a.is_object()) return sameJsonText(a.get_object(), b.get_object());
  if (a.is_array()) {
    const json::array& x = a.get_array();
    const json::array& y = b.get_array();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!sameJsonText(x[i], y[i])) return false;
    }
    return true;
  }
  // Kinds are compared first, so an integer 1 and a double 1.0 differ even where value equality
  // might match them.
  return a == b;
}

ReadResult<std::string> readIdOrNew(const json::object& map, std::string_view key) {
  KELVORA_TRY(id, readOptText(map, key));
  // The new id is not written into the map, so reading the same text twice gives two different
  // ids.
  if (!id) return newUuidV1();
  return std::move(*id);
}

ReadResult<std::string> readIdOrNew(const JsonMap& map, std::string_view key) {
  KELVORA_TRY(id, readOptText(map, key));
  if (!id) return newUuidV1();
  return std::move(*id);
}

namespace {

// The caller must ensure that pos + 1 is inside the text; parseWrittenTime checks the length
// first.
bool twoDigits(std::string_view s, std::size_t pos, int& out) {
  if (s[pos] < '0' || s[pos] > '9' || s[pos + 1] < '0' || s[pos + 1] > '9') return false;
  out = (s[pos] - '0') * 10 + (s[pos + 1] - '0');
  return true;
}

// Stored times are nearly all in the writer's form "YYYY-MM-DDTHH:MM:SS.mmm[uuu]". Converting local
// time with the C library costs a time-zone file check per call, so within a bulk read such texts are
// read as the start of their hour, converted once per hour, plus minutes, seconds and fraction.
std::optional<TimePoint> parseWrittenTime(std::string_view s) {
  BulkReadScope::Caches* caches = BulkReadScope::current();
  if (caches == nullptr) return std::nullopt;
  // 23 characters is the millisecond form, 26 the microsecond form; any other length goes to the
  // general parser.
  if (s.size() != 23 && s.size() != 26) return std::nullopt;
  if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != '.') return std::nullopt;
  int minute = 0, second = 0;
  // Only minutes and seconds are checked here; the date and hour digits are checked when the hour
  // prefix is parsed. A ":60" second is left to the general parser.
  if (!twoDigits(s, 14, minute) || !twoDigits(s, 17, second) || minute > 59 || second > 59) return std::nullopt;
  int micros = 0;
  for (std::size_t i = 20; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    micros = micros * 10 + (s[i] - '0');
  }
  // The fraction is scaled to microseconds, e.g. ".123" gives 123 and then 123000, while ".123456"
  // stays 123456.
  if (s.size() == 23) micros *= 1000;

  // The key is the 13-character prefix up to the hour, e.g. everything before ":07:09.250".
  const std::string_view hour = s.substr(0, 13);
  auto found = caches->hourStarts.find(hour);
  if (found == caches->hourStarts.end()) {
    // Only an hour that lasts exactly one hour of real time is read this way; an hour cut or
    // repeated by a daylight-saving change goes to the general parser.
    std::optional<TimePoint> start = parseIso8601(std::string(hour) + ":00:00");
    if (start) {
      LocalDateTime next = toLocal(*start);
      next.hour += 1;
      next.minute = next.second = next.microsecond = 0;
      // This guards against parseIso8601 moving a local time that does not exist into another
      // hour; the text written back must keep the same hour prefix.
      const bool sameHour = toIsoLocal(*start).compare(0, 13, hour) == 0;
      if (!sameHour || fromLocal(next) - *start != std::chrono::hours(1)) start.reset();
    }
    // A rejected or unparsable hour is cached as none too, so later texts of that hour go straight
    // to the general parser without being checked again.
    found = caches->hourStarts.emplace(std::string(hour), start).first;
  }
  if (!found->second) return std::nullopt;
  // A text ending "T14:07:09.250" gives the start of its 14:00 hour plus 7 minutes, 9 seconds and
  // 250000 microseconds.
  return *found->second + std::chrono::minutes(minute) + std::chrono::seconds(second) +
         std::chrono::microseconds(micros);
}

ReadResult<TimePoint> parseTimeText(std::string_view text, std::string_view key) {
  auto time = parseWrittenTime(text);
  if (!time) time = parseIso8601(text);
  // The error is reported under the key and quotes the whole text.
  if (!time) return readFailure(std::string(key), "not an ISO-8601 time: \"" + std::string(text) + "\"");
  return toRecordTime(*time);
}

}  // namespace

ReadResult<TimePoint> readTime(const json::object& map, std::string_view key) {
  KELVORA_TRY(text, readText(map, key));
  return parseTimeText(text, key);
}

ReadResult<std::optional<TimePoint>> readOptTime(const json::object& map, std::string_view key) {
  KELVORA_TRY(text, readOptText(map, key));
  // Missing or null gives none, but a text that does not parse is still an error.
  if (!text) return std::optional<TimePoint>{};
  KELVORA_TRY(time, parseTimeText(*text, key));
  return std::optional<TimePoint>(time);
}

ReadResult<TimePoint> readTime(const JsonMap& map, std::string_view key) {
  KELVORA_TRY(text, readTextView(map, key));
  return parseTimeText(text, key);
}

ReadResult<std::optional<TimePoint>> readOptTime(const JsonMap& map, std::string_view key) {
  KELVORA_TRY(text, readOptTextView(map, key));
  if (!text) return std::optional<TimePoint>{};
  KELVORA_TRY(time, parseTimeText(*text, key));
  return std::optional<TimePoint>(time);
}

json::value timeValue(const std::optional<TimePoint>& time) {
  // No time is written as JSON null, not left out.
  if (!time) return nullptr;
  return json::value(toIsoLocal(*time));
}

TimePoint toRecordTime(TimePoint time) {
  // Floor rounds toward the past, e.g. 1999 ns becomes 1 µs, and a time before the epoch moves
  // further back.
  return std::chrono::floor<std::chrono::microseconds>(time);
}

}  // namespace kelvora
