#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/models/course_type.h"
#include "core/models/pos_order_model.h"
#include "core/models/serial_number_model.h"
#include "core/order/kot_building.h"

namespace kelvora {

// Firing by course: one course goes to the kitchen as a KOT of its own, and the courses after it are
// held, so that the fire-all leaves them until they are fired in their turn ("fire the mains once the
// starters are cleared").

// The courses that have unfired lines (held ones included), in course order.
std::vector<CourseType> waitingCourses(const PosOrderModel& order);
// The held courses once `course` is fired: the ones held before but `course`, and every later course.
std::vector<CourseType> heldAfterFiring(const PosOrderModel& order, CourseType course);
// The course "Fire All Course" sends: the first one with unfired lines, held or not.
std::optional<CourseType> nextCourseToFire(const PosOrderModel& order);

// Why `course` cannot be fired now (an app order goes to the kitchen whole; no line of the course is
// waiting), or none.
std::optional<std::string> courseFireRefusal(const PosOrderModel& order, CourseType course);
// Why "Fire All Course" has nothing to send, or none.
std::optional<std::string> fireAllCourseRefusal(const PosOrderModel& order);
// "Do you went to fire Starter to kitchen? Main Course waits until it is fired."
std::string fireCourseQuestion(const PosOrderModel& order, CourseType course);

// Fires the unfired lines of `course` as one KOT (numbered as fireAll numbers) and holds the courses
// heldAfterFiring names; every other unfired line stays where it is.
FiredOrder fireCourse(const PosOrderModel& order, CourseType course, int64_t storedKots,
                      const SerialNumberModel& serialNumber, TimePoint now);

}  // namespace kelvora
