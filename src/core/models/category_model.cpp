/*
 * Reads catalogue categories through one shared field reader, then sets the source in one of two
 * ways: from the map itself, or from the map's JSON text when the caller has it. The optional keys
 * are checked but not kept.
 */
#include "core/models/category_model.h"

#include "core/models/model_reading.h"
#include "core/models/record_readers.h"

namespace kelvora {

namespace {

ReadResult<CategoryModel> readFields(const JsonMap& map) {
  KELVORA_TRY(id, readText(map, "_id"));
  KELVORA_TRY(name, readText(map, "category_name"));
  KELVORA_CHECK(readOptTextView(map, "main_category_id"));
  KELVORA_CHECK(readOptTextView(map, "category_image"));
  // The source is left empty here; each of the two readers fills it afterwards.
  return CategoryModel{std::move(id), std::move(name), {}};
}

}  // namespace

ReadResult<CategoryModel> CategoryModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<CategoryModel>{});
}

ReadResult<CategoryModel> readMapOf(const JsonMap& map, RecordTag<CategoryModel>) {
  KELVORA_TRY(c, readFields(map));
  c.source = sourceMapOf(map);
  return c;
}

ReadResult<CategoryModel> CategoryModel::fromMapText(const json::object& map, std::string_view text) {
  return readMapTextOf(JsonMap(map), text, RecordTag<CategoryModel>{});
}

ReadResult<CategoryModel> readMapTextOf(const JsonMap& map, std::string_view text, RecordTag<CategoryModel>) {
  KELVORA_TRY(c, readFields(map));
  // The given text becomes the source as it stands, without being compared with the map.
  c.source = SourceMap::fromText(text);
  return c;
}

}  // namespace kelvora
