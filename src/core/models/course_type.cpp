/*
 * Converts course types to their stored names and shown labels, and stored names back to types. A
 * value outside the enum falls back to main course for both name and label.
 */
#include "core/models/course_type.h"

namespace kelvora {

std::string_view courseTypeName(CourseType type) {
  switch (type) {
    case CourseType::STARTER:
      return "STARTER";
    case CourseType::MAIN_COURSE:
      return "MAIN_COURSE";
    case CourseType::DESERT:
      return "DESERT";
  }
  return "MAIN_COURSE";
}

std::string_view courseTypeLabel(CourseType type) {
  switch (type) {
    case CourseType::STARTER:
      return "STARTER";
    case CourseType::MAIN_COURSE:
      return "MAIN COURSE";
    case CourseType::DESERT:
      return "DESERT";
  }
  return "MAIN COURSE";
}

// An exact match against stored names only, so the label "MAIN COURSE" or a lowercase name gives
// nullopt.
std::optional<CourseType> parseCourseType(std::string_view name) {
  for (CourseType t : kAllCourseTypes) {
    if (courseTypeName(t) == name) return t;
  }
  return std::nullopt;
}

}  // namespace kelvora
