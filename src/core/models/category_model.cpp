#include "core/models/category_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

namespace {

ReadResult<CategoryModel> readFields(const JsonMap& map) {
  KELVORA_TRY(id, readText(map, "_id"));
  KELVORA_TRY(name, readText(map, "category_name"));
  KELVORA_CHECK(readOptTextView(map, "main_category_id"));
  KELVORA_CHECK(readOptTextView(map, "category_image"));
  return CategoryModel{std::move(id), std::move(name), {}};
}

}  // namespace

ReadResult<CategoryModel> CategoryModel::fromMap(const json::object& map) {
  return fromMap(JsonMap(map));
}

ReadResult<CategoryModel> CategoryModel::fromMap(const JsonMap& map) {
  KELVORA_TRY(c, readFields(map));
  c.source = SourceMap(map);
  return c;
}

ReadResult<CategoryModel> CategoryModel::fromMapText(const json::object& map, std::string_view text) {
  return fromMapText(JsonMap(map), text);
}

ReadResult<CategoryModel> CategoryModel::fromMapText(const JsonMap& map, std::string_view text) {
  KELVORA_TRY(c, readFields(map));
  c.source = SourceMap::fromText(text);
  return c;
}

}  // namespace kelvora
