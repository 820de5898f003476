/*
 * Keeps a record's source map as shared, immutable JSON text and turns it back into a map on
 * demand. Copies of a record share one string, so equality tries cheap checks first: the same
 * pointer, then equal texts, and only then parsed maps.
 */
#include "core/models/source_map.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

SourceMap::SourceMap(const json::object& map) : text_(std::make_shared<const std::string>(toJsonText(map))) {}

// A map backed by a Boost.JSON tree is written from that tree. Otherwise checkWhole runs on the
// map before its own text is appended and kept.
SourceMap sourceMapOf(const JsonMap& map) {
  if (map.tree() != nullptr) return SourceMap(*map.tree());
  map.checkWhole();
  std::string text;
  map.appendText(text);
  return SourceMap::fromText(text);
}

SourceMap SourceMap::fromText(std::string_view text) {
  return SourceMap(std::make_shared<const std::string>(text));
}

json::object SourceMap::toMap() const {
  // A default source, or text that does not parse to a map, yields an empty map instead of an
  // error.
  if (!text_) return {};
  auto parsed = parseJson(*text_);
  if (!parsed || !parsed->is_object()) return {};
  return std::move(parsed->as_object());
}

bool SourceMap::operator==(const SourceMap& other) const {
  if (text_ == other.text_) return true;
  if (!text_ || !other.text_) return false;
  // Parsing both sides happens only when the texts differ, e.g. {"a":1} against { "a": 1 }.
  if (*text_ == *other.text_) return true;
  // The same map may have been written with other spacing or number forms.
  return sameJsonText(toMap(), other.toMap());
}

}  // namespace kelvora
