#include "core/models/category_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

ReadResult<CategoryModel> CategoryModel::fromMap(const json::object& map) {
  KELVORA_TRY(id, readText(map, "_id"));
  KELVORA_TRY(name, readText(map, "category_name"));
  KELVORA_CHECK(readOptText(map, "main_category_id"));
  KELVORA_CHECK(readOptText(map, "category_image"));
  return CategoryModel{std::move(id), std::move(name), ownedCopy(map)};
}

}  // namespace kelvora
