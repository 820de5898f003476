#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/models/addons_model.h"
#include "core/models/course_type.h"
#include "core/models/kot_notes_model.h"
#include "core/models/kot_process_type.h"
#include "core/read_error.h"

namespace kelvora {

// An order line: units of one product variant with its add-ons.
struct ProductQty {
  std::string id;
  std::string productId;
  std::string variantId;
  std::string productName;
  std::string variantName;  // empty when the product has a single variant
  double price = 0;         // per unit, before tax
  double mrp = 0;
  int64_t quantity = 0;
  bool isVeg = false;
  double tax = 0;  // item tax per unit
  CourseType course = CourseType::MAIN_COURSE;
  std::vector<AddonsModel> addons;  // written as the add-ons' catalogue maps
  KotNotesModel kotNotes;
  KotProcessType kotProcessType = KotProcessType::NONE;

  // Unit price including tax, without add-ons.
  double finalPrice() const { return price + tax; }

  struct Changes {
    std::optional<CourseType> course{};
    std::optional<KotProcessType> kotProcessType{};
    std::optional<int64_t> quantity{};
  };
  ProductQty copyWith(const Changes& changes) const;

  // A new line: fresh id, empty notes, kitchen state NONE.
  static ProductQty create(std::string productId, std::string variantId, std::string productName,
                           std::string variantName, double price, double mrp, int64_t quantity, bool isVeg, double tax,
                           CourseType course, std::vector<AddonsModel> addons = {});

  static ReadResult<ProductQty> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const ProductQty&) const = default;
};

}  // namespace kelvora
