/*
 * Reads catalogue products from back-office maps and answers course and meal-time questions.
 * readProductWithoutSource does all the checking and field reading. readMapOf and readMapTextOf
 * call it and then attach the source map, built from the map or from its JSON text, which toMap
 * later returns. Many keys are only checked for type and then dropped, so a bad value there still
 * rejects the product.
 */
#include "core/models/product_model.h"

#include "core/models/model_reading.h"
#include "core/models/product_addons2.h"
#include "core/models/record_readers.h"

namespace kelvora {

namespace {

// Also true for an empty text, so an empty cover image counts as blank.
bool isBlank(const std::string& text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
}

}  // namespace

ReadResult<ProductModel> ProductModel::fromMap(const json::object& map) {
  return readMapOf(JsonMap(map), RecordTag<ProductModel>{});
}

ReadResult<ProductModel> readMapOf(const JsonMap& map, RecordTag<ProductModel>) {
  KELVORA_TRY(p, readProductWithoutSource(map));
  p.source = sourceMapOf(map);
  return p;
}

ReadResult<ProductModel> ProductModel::fromMapText(const json::object& map, std::string_view text) {
  return readMapTextOf(JsonMap(map), text, RecordTag<ProductModel>{});
}

ReadResult<ProductModel> readMapTextOf(const JsonMap& map, std::string_view text, RecordTag<ProductModel>) {
  KELVORA_TRY(p, readProductWithoutSource(map));
  p.source = SourceMap::fromText(text);
  return p;
}

ReadResult<ProductModel> ProductModel::fromMapWithoutSource(const json::object& map) {
  return readProductWithoutSource(JsonMap(map));
}

ReadResult<ProductModel> readProductWithoutSource(const JsonMap& map) {
  ProductModel p;
  KELVORA_TRY(name, readText(map, "item_name"));
  p.itemName = std::move(name);
  KELVORA_TRY(id, readText(map, "_id"));
  p.id = std::move(id);
  KELVORA_CHECK(readBool(map, "status"));
  KELVORA_TRY(cover, readOptText(map, "item_cover_image"));
  // A cover that is missing or only whitespace leaves coverImage empty.
  if (cover && !isBlank(*cover)) p.coverImage = std::move(cover);
  KELVORA_CHECK(readOptNumber(map, "item_total_calories"));
  KELVORA_CHECK(readOptTextView(map, "item_type"));
  KELVORA_CHECK(readOptTextView(map, "item_ingredient"));
  // Each course flag and meal-time flag is required and must be a boolean.
  KELVORA_TRY(starter, readBool(map, "item_cource_starter"));
  p.courseStarter = starter;
  KELVORA_TRY(mainCourse, readBool(map, "item_cource_main_course"));
  p.courseMain = mainCourse;
  KELVORA_TRY(desert, readBool(map, "item_cource_desert"));
  p.courseDesert = desert;
  KELVORA_TRY(breakfast, readBool(map, "breakfast"));
  p.breakfast = breakfast;
  KELVORA_TRY(brunch, readBool(map, "brunch"));
  p.brunch = brunch;
  KELVORA_TRY(lunch, readBool(map, "lunch"));
  p.lunch = lunch;
  KELVORA_TRY(supper, readBool(map, "supper"));
  p.supper = supper;
  KELVORA_TRY(dinner, readBool(map, "dinner"));
  p.dinner = dinner;
  KELVORA_TRY(variants, readRecordList<ProductVariant>(map, "items_varient"));
  p.variants = std::move(variants);
  KELVORA_CHECK(readOptNumber(map, "time_to_ready_the_dish"));
  KELVORA_CHECK(readOptTextView(map, "item_quantity_in_a_dish"));
  KELVORA_TRY(category, readText(map, "main_category_id"));
  p.categoryId = std::move(category);
  KELVORA_CHECK(readOptTextView(map, "sub_category_id"));
  KELVORA_CHECK(readOptTextView(map, "item_description"));
  KELVORA_TRY(sku, readOptText(map, "item_sku"));
  p.sku = std::move(sku);
  // item_image is required even when it is empty; only its shape is checked, and the images are
  // not kept.
  KELVORA_TRY(images, readArray(map, "item_image"));
  std::optional<ReadError> imageError;
  // Each image must be an object holding a text "image"; the first bad one stops the walk and is
  // reported as, for example, item_image[3].
  images.forEach([&](const JsonValue& element, std::size_t i) {
    const auto key = [i] { return "item_image[" + std::to_string(i) + "]"; };
    auto image = asObject(element, "");
    if (!image) {
      // asObject is given an empty key, so its message is re-keyed here with the element's
      // position.
      imageError = ReadError{key(), image.error().what};
      return false;
    }
    if (auto text = readTextView(*image, "image"); !text) {
      imageError = text.error().within(key());
      return false;
    }
    return true;
  });
  if (imageError) return std::unexpected(std::move(*imageError));
  KELVORA_CHECK(readOptTextView(map, "tax_id"));
  KELVORA_TRY(taxTotal, readOptNumber(map, "tax_total_percentage"));
  // Missing tax figures read as 0; only taxIsDivided keeps an absent value as none.
  p.taxTotalPercentage = taxTotal.value_or(0);
  KELVORA_TRY(divided, readOptBool(map, "tax_is_divided"));
  p.taxIsDivided = divided;
  KELVORA_TRY(cgst, readOptNumber(map, "tax_cgst"));
  p.taxCgst = cgst.value_or(0);
  KELVORA_TRY(sgst, readOptNumber(map, "tax_sgst"));
  p.taxSgst = sgst.value_or(0);
  const std::optional<JsonValue> veg = map.find("is_veg");
  // is_veg never fails the read: a missing key and a value that is not a boolean both give false.
  const auto vegFlag = veg ? asBool(*veg, "is_veg") : ReadResult<bool>(false);
  p.isVeg = vegFlag && *vegFlag;
  KELVORA_TRY(addons, readRecordList<ProductAddons1>(map, "item_addons"));
  p.addons = std::move(addons);
  // Each items element is only validated through ProductAddons2, and nothing of it is kept.
  KELVORA_CHECK(readRecordList<ProductAddons2>(map, "items"));
  return p;
}

CourseType ProductModel::course() const {
  // The first set flag wins, e.g. starter and dessert both set give STARTER; when no flag is set
  // the result is MAIN_COURSE.
  if (courseStarter) return CourseType::STARTER;
  if (courseMain) return CourseType::MAIN_COURSE;
  if (courseDesert) return CourseType::DESERT;
  return CourseType::MAIN_COURSE;
}

bool ProductModel::servedAt(MenuType menu) const {
  switch (menu) {
    case MenuType::ALL:
      return true;
    case MenuType::BREAKFAST:
      return breakfast;
    case MenuType::BRUNCH:
      return brunch;
    case MenuType::LUNCH:
      return lunch;
    case MenuType::SUPPER:
      return supper;
    case MenuType::DINNER:
      return dinner;
  }
  // An out-of-range menu value keeps the product, just as ALL does.
  return true;
}

}  // namespace kelvora
