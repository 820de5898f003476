#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/json.h"

namespace kelvora {

// The map a catalogue record was read from, kept unchanged so that keys the terminal never reads
// survive every store and load. It is held as its JSON text, shared by copies of the record: a
// fraction of the memory of a document tree, and a stored list can hand over each element's text
// without building a tree that outlives the read.
class SourceMap {
 public:
  SourceMap() = default;
  explicit SourceMap(const json::object& map);
  // `text` must be the JSON text of a map (as parsed moments before by the caller).
  static SourceMap fromText(std::string_view text);

  // The map itself; an empty map for a default-constructed source.
  json::object toMap() const;
  // The text the map was read from or written as; empty for a default-constructed source.
  std::string_view text() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  bool empty() const { return !text_; }

  // Equal maps with their members in the same order.
  bool operator==(const SourceMap& other) const;

 private:
  explicit SourceMap(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}
  std::shared_ptr<const std::string> text_;
};

}  // namespace kelvora
