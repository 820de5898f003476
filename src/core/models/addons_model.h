#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "core/json.h"
#include "core/models/source_map.h"
#include "core/read_error.h"

namespace kelvora {

class JsonMap;

// One add-on of the catalogue. Order lines store its source map, so it is written back unchanged.
// An add-on never changes once read, so every copy (one per line, per KOT copy, and equal add-ons
// read from one stored list) shares one immutable body.
class AddonsModel {
 public:
  AddonsModel() = default;
  static ReadResult<AddonsModel> fromMap(const json::object& map);

  const std::string& id() const { return body().id; }
  const std::string& name() const { return body().name; }
  // Price per unit of the line it is added to; an add-on carries no tax of its own.
  double itemAddonPrice() const { return body().itemAddonPrice; }
  const SourceMap& source() const { return body().source; }
  json::object toMap() const { return body().source.toMap(); }

  bool operator==(const AddonsModel& other) const;

 private:
  // Its one reader (core/models/record_readers.h) builds the shared body.
  friend ReadResult<AddonsModel> readMapOf(const JsonMap& map, std::type_identity<AddonsModel>);
  struct Body {
    std::string id;
    std::string name;
    double itemAddonPrice = 0;
    SourceMap source;
  };
  const Body& body() const;
  explicit AddonsModel(std::shared_ptr<const Body> body) : body_(std::move(body)) {}
  std::shared_ptr<const Body> body_;
};

}  // namespace kelvora
