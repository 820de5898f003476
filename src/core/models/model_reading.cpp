#include "core/models/model_reading.h"

#include <unordered_map>

#include "core/uuid.h"

namespace kelvora {

json::object ownedCopy(const json::object& map) { return json::object(map, json::storage_ptr()); }

json::object adoptMap(json::object&& map) {
  if (map.storage().get() == json::storage_ptr().get()) return std::move(map);
  return ownedCopy(map);
}

namespace {

thread_local SourceMapSharing* currentSharing = nullptr;

}  // namespace

struct SourceMapSharing::Table {
  std::unordered_map<std::string, std::vector<std::shared_ptr<const json::object>>> byId;
};

SourceMapSharing::SourceMapSharing() : table_(std::make_unique<Table>()), outer_(currentSharing) {
  currentSharing = this;
}

SourceMapSharing::~SourceMapSharing() { currentSharing = outer_; }

std::shared_ptr<const json::object> sharedSourceMap(const json::object& map) {
  const json::value* id = map.if_contains("_id");
  if (currentSharing == nullptr || id == nullptr || !id->is_string()) {
    return std::make_shared<const json::object>(ownedCopy(map));
  }
  auto& candidates = currentSharing->table_->byId[std::string(id->get_string())];
  for (const auto& known : candidates) {
    if (sameJsonText(*known, map)) return known;
  }
  candidates.push_back(std::make_shared<const json::object>(ownedCopy(map)));
  return candidates.back();
}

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
  return a == b;
}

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
