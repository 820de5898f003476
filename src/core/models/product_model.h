#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/models/course_type.h"
#include "core/models/menu_type.h"
#include "core/models/product_addons1.h"
#include "core/models/product_variant.h"
#include "core/models/source_map.h"
#include "core/read_error.h"

namespace kelvora {

// One catalogue product with the fields the terminal uses; keeps the back office's map, which is
// what gets stored, so keys the terminal never reads survive every store and load.
struct ProductModel {
  std::string id;
  std::string itemName;
  std::optional<std::string> coverImage;  // none when blank
  bool courseStarter = false;
  bool courseMain = false;
  bool courseDesert = false;
  bool breakfast = false;
  bool brunch = false;
  bool lunch = false;
  bool supper = false;
  bool dinner = false;
  std::vector<ProductVariant> variants;
  std::string categoryId;
  std::optional<std::string> sku;
  double taxTotalPercentage = 0;
  std::optional<bool> taxIsDivided;  // none: the item carries no tax
  double taxCgst = 0;
  double taxSgst = 0;
  bool isVeg = false;
  std::vector<ProductAddons1> addons;
  SourceMap source;

  static ReadResult<ProductModel> fromMap(const json::object& map);
  // The same, with the map's JSON text at hand to keep as the source.
  static ReadResult<ProductModel> fromMapText(const json::object& map, std::string_view text);
  // Every rule checked and every field read, but no source kept (for checking nested products).
  static ReadResult<ProductModel> fromMapWithoutSource(const json::object& map);
  json::object toMap() const { return source.toMap(); }

  // Course of a new line of this product: the first flag set of starter, main course, dessert.
  CourseType course() const;
  // Whether the meal-time filter keeps this product.
  bool servedAt(MenuType menu) const;

  bool operator==(const ProductModel&) const = default;
};

}  // namespace kelvora
