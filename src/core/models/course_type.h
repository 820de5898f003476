#pragma once

#include <optional>
#include <string_view>

namespace kelvora {

// Course of an order line; kitchen tickets group their lines by it.
enum class CourseType { STARTER, MAIN_COURSE, DESERT };

inline constexpr CourseType kAllCourseTypes[] = {CourseType::STARTER, CourseType::MAIN_COURSE, CourseType::DESERT};

// "STARTER", "MAIN_COURSE", "DESERT".
std::string_view courseTypeName(CourseType type);
// Shown form: the name with its underscore replaced by a space ("MAIN COURSE").
std::string_view courseTypeLabel(CourseType type);
std::optional<CourseType> parseCourseType(std::string_view name);

}  // namespace kelvora
