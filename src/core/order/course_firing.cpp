/*
 * Decides which courses of a POS order are waiting and fires one course to the kitchen. A course
 * is waiting when any order-level or guest unfired line carries it, and waitingCourses lists these
 * in kAllCourseTypes order. fireCourse fires the chosen course's lines through fireLinesOf. It
 * then stores as held every other course that was already held or comes later.
 */
#include "core/order/course_firing.h"

#include <algorithm>

#include "core/order/kitchen_rules.h"

namespace kelvora {

namespace {

bool hasCourse(const std::vector<ProductQty>& lines, CourseType course) {
  return std::ranges::any_of(lines, [course](const ProductQty& l) { return l.course == course; });
}

bool waiting(const PosOrderModel& order, CourseType course) {
  if (hasCourse(order.pds, course)) return true;
  return std::ranges::any_of(order.guestList, [course](const GuestModel& g) { return hasCourse(g.pds, course); });
}

std::string joined(const std::vector<CourseType>& courses) {
  std::string text;
  for (std::size_t i = 0; i < courses.size(); ++i) {
    // Names are joined with commas and a final "and": three courses give "A, B and C", and two
    // give "A and B".
    if (i > 0) text += i + 1 == courses.size() ? " and " : ", ";
    text += courseChipLabel(courses[i]);
  }
  return text;
}

}  // namespace

std::vector<CourseType> waitingCourses(const PosOrderModel& order) {
  std::vector<CourseType> out;
  for (CourseType course : kAllCourseTypes) {
    if (waiting(order, course)) out.push_back(course);
  }
  return out;
}

std::vector<CourseType> heldAfterFiring(const PosOrderModel& order, CourseType course) {
  std::vector<CourseType> held;
  for (CourseType c : kAllCourseTypes) {
    if (c == course) continue;
    // "Later" means greater in the enum's order; the fired course itself is never held.
    if (isCourseHeld(order, c) || c > course) held.push_back(c);
  }
  return held;
}

std::optional<CourseType> nextCourseToFire(const PosOrderModel& order) {
  const auto courses = waitingCourses(order);
  if (courses.empty()) return std::nullopt;
  // The first waiting course in kAllCourseTypes order is the one fired next.
  return courses.front();
}

std::optional<std::string> courseFireRefusal(const PosOrderModel& order, CourseType course) {
  // Its back office takes an app order as one ticket: the first KOT completed sends it out for delivery.
  if (order.appOrder) return "An app order goes to the kitchen whole: use Fire All";
  if (!waiting(order, course)) return "No " + courseChipLabel(course) + " is waiting to be fired";
  return std::nullopt;
}

std::optional<std::string> fireAllCourseRefusal(const PosOrderModel& order) {
  const auto next = nextCourseToFire(order);
  // With nothing waiting in any course, Fire All is refused before the course checks.
  if (!next) return "Please add Item to guest or table";
  return courseFireRefusal(order, *next);
}

std::string fireCourseQuestion(const PosOrderModel& order, CourseType course) {
  std::string question = "Do you went to fire " + courseChipLabel(course) + " to kitchen?";
  std::vector<CourseType> later;
  for (CourseType c : heldAfterFiring(order, course)) {
    // Only held courses that still have lines are named in the question.
    if (waiting(order, c)) later.push_back(c);
  }
  if (!later.empty()) {
    question += " " + joined(later) + (later.size() > 1 ? " wait" : " waits") + " until fired.";
  }
  return question;
}

FiredOrder fireCourse(const PosOrderModel& order, CourseType course, int64_t storedKots,
                      const SerialNumberModel& serialNumber, TimePoint now) {
  FiredOrder fired = fireLinesOf(
      order, [course](CourseType c) { return c == course; }, storedKots, serialNumber, now);
  // The held list replaces the order's held courses entirely and is computed from the order as it
  // was before firing.
  fired.order.heldCourses = heldAfterFiring(order, course);
  return fired;
}

}  // namespace kelvora
