#include "core/models/model_reading.h"

#include "core/uuid.h"

namespace kelvora {

json::object ownedCopy(const json::object& map) { return json::object(map, json::storage_ptr()); }

ReadResult<std::string> readIdOrNew(const json::object& map, std::string_view key) {
  KELVORA_TRY(id, readOptText(map, key));
  if (!id) return newUuidV1();
  return std::move(*id);
}

namespace {

ReadResult<TimePoint> parseTimeText(const std::string& text, std::string_view key) {
  auto time = parseIso8601(text);
  if (!time) return readFailure(std::string(key), "not an ISO-8601 time: \"" + text + "\"");
  return toRecordTime(*time);
}

}  // namespace

ReadResult<TimePoint> readTime(const json::object& map, std::string_view key) {
  KELVORA_TRY(text, readText(map, key));
  return parseTimeText(text, key);
}

ReadResult<std::optional<TimePoint>> readOptTime(const json::object& map, std::string_view key) {
  KELVORA_TRY(text, readOptText(map, key));
  if (!text) return std::optional<TimePoint>{};
  KELVORA_TRY(time, parseTimeText(*text, key));
  return std::optional<TimePoint>(time);
}

json::value timeValue(const std::optional<TimePoint>& time) {
  if (!time) return nullptr;
  return json::value(toIsoLocal(*time));
}

TimePoint toRecordTime(TimePoint time) {
  return std::chrono::floor<std::chrono::microseconds>(time);
}

}  // namespace kelvora
