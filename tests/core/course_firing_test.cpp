// Firing by course: one course goes to the kitchen on a KOT of its own, the later courses are held
// until fired in their turn, the fire-all leaves held courses alone, and the held courses are stored
// with the order.
#include <gtest/gtest.h>

#include "core/order/course_firing.h"
#include "core/order/kot_building.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

const auto kNow = std::chrono::system_clock::now();

ProductQty dish(std::string_view product, CourseType course, int64_t quantity = 1) {
  ProductQty l = fixtures::line(product, "v", quantity);
  l.course = course;
  return l;
}

std::vector<std::string> products(const std::vector<ProductQty>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.productId);
  return out;
}

// A table of two guests: soup and salad to start, steak and pasta for mains, cake for dessert.
PosOrderModel dinner() {
  PosOrderModel o = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kNow);
  o.guestList.push_back(GuestModel::create("Guest 1", kNow));
  o.guestList[0].pds = {dish("soup", CourseType::STARTER), dish("steak", CourseType::MAIN_COURSE)};
  o.guestList[1].pds = {dish("salad", CourseType::STARTER), dish("pasta", CourseType::MAIN_COURSE),
                        dish("cake", CourseType::DESERT)};
  return o;
}

TEST(CourseFiring, StartersFirstThenTheMainsEachOnAKotOfItsOwn) {
  PosOrderModel o = dinner();
  ASSERT_EQ(nextCourseToFire(o), CourseType::STARTER);
  EXPECT_EQ(fireCourseQuestion(o, CourseType::STARTER),
            "Do you went to fire Starter to kitchen? Main Course and Desert wait until fired.");

  const FiredOrder starters = fireCourse(o, CourseType::STARTER, 0, SerialNumberModel{}, kNow);
  EXPECT_EQ(starters.kot.name, "KOT 1");
  ASSERT_EQ(starters.kot.guestList.size(), 2u);
  EXPECT_EQ(products(starters.kot.guestList[0].pds), std::vector<std::string>{"soup"});
  EXPECT_EQ(products(starters.kot.guestList[1].pds), std::vector<std::string>{"salad"});
  o = starters.order;
  EXPECT_EQ(o.heldCourses, (std::vector<CourseType>{CourseType::MAIN_COURSE, CourseType::DESERT}));
  EXPECT_EQ(products(o.guestList[0].firedPds), std::vector<std::string>{"soup"});
  EXPECT_EQ(products(o.guestList[0].pds), std::vector<std::string>{"steak"});
  EXPECT_EQ(products(o.guestList[1].pds), (std::vector<std::string>{"pasta", "cake"}));

  // The fire-all has nothing to send now: everything left is held, and it says which course to fire.
  EXPECT_FALSE(hasLinesToFire(o));
  EXPECT_EQ(fireAllRefusal(o), "Main Course and Desert are held: fire it by its course");
  EXPECT_EQ(billRefusal(o), "Main Course and Desert are held: fire it before the bill");

  // "Fire All Course" again: the mains, alone; dessert stays held.
  ASSERT_EQ(nextCourseToFire(o), CourseType::MAIN_COURSE);
  EXPECT_EQ(fireCourseQuestion(o, CourseType::MAIN_COURSE),
            "Do you went to fire Main Course to kitchen? Desert waits until fired.");
  const FiredOrder mains = fireCourse(o, CourseType::MAIN_COURSE, 1, starters.serialNumber, kNow);
  EXPECT_EQ(mains.kot.name, "KOT 2");
  EXPECT_EQ(products(mains.kot.guestList[0].pds), std::vector<std::string>{"steak"});
  EXPECT_EQ(products(mains.kot.guestList[1].pds), std::vector<std::string>{"pasta"});
  o = mains.order;
  EXPECT_EQ(o.heldCourses, std::vector<CourseType>{CourseType::DESERT});
  EXPECT_EQ(o.kotList.size(), 2u);
  EXPECT_EQ(fireAllRefusal(o), "Desert is held: fire it by its course");

  const FiredOrder dessert = fireCourse(o, CourseType::DESERT, 2, mains.serialNumber, kNow);
  EXPECT_TRUE(dessert.order.heldCourses.empty());
  EXPECT_FALSE(hasUnfiredLines(dessert.order));
  EXPECT_EQ(billRefusal(dessert.order), std::nullopt);
}

// The fire-all of an order that holds courses sends what is not held (a forgotten starter, a drink
// of an unheld course) and leaves the held lines; an order that holds nothing is fired whole.
TEST(CourseFiring, TheFireAllLeavesHeldCoursesAndFiresTheRest) {
  PosOrderModel o = fireCourse(dinner(), CourseType::STARTER, 0, SerialNumberModel{}, kNow).order;
  o.guestList[0].pds.push_back(dish("bread", CourseType::STARTER));
  o.guestList[1].pds.push_back(dish("ribs", CourseType::MAIN_COURSE));  // joins the held mains
  ASSERT_EQ(fireAllRefusal(o), std::nullopt);
  const FiredOrder f = fireAll(o, 1, SerialNumberModel{1, 1}, kNow);
  EXPECT_EQ(products(f.kot.guestList[0].pds), std::vector<std::string>{"bread"});
  EXPECT_TRUE(f.kot.guestList[1].pds.empty());
  EXPECT_EQ(products(f.order.guestList[1].pds), (std::vector<std::string>{"pasta", "cake", "ribs"}));
  EXPECT_EQ(f.order.heldCourses, o.heldCourses);

  const PosOrderModel whole = dinner();
  const FiredOrder all = fireAll(whole, 0, SerialNumberModel{}, kNow);
  EXPECT_FALSE(hasUnfiredLines(all.order));
  EXPECT_EQ(all.kot.guestList, whole.guestList) << "without holds the KOT is the order's guests as they were";
}

// A course fire holds every later course and releases its own; firing a course out of turn leaves the
// earlier ones to the fire-all.
TEST(CourseFiring, WhatACourseFireHolds) {
  struct Case {
    const char* name;
    std::vector<CourseType> heldBefore;
    CourseType fire;
    std::vector<CourseType> held;
  } cases[] = {
      {"first course of a new order", {}, CourseType::STARTER, {CourseType::MAIN_COURSE, CourseType::DESERT}},
      {"mains out of turn", {}, CourseType::MAIN_COURSE, {CourseType::DESERT}},
      {"the held mains", {CourseType::MAIN_COURSE, CourseType::DESERT}, CourseType::MAIN_COURSE, {CourseType::DESERT}},
      {"a late starter after the mains went",
       {CourseType::DESERT},
       CourseType::STARTER,
       {CourseType::MAIN_COURSE, CourseType::DESERT}},
      {"dessert, nothing after it", {}, CourseType::DESERT, {}},
      {"dessert while the mains are held", {CourseType::MAIN_COURSE}, CourseType::DESERT, {CourseType::MAIN_COURSE}},
  };
  for (const Case& c : cases) {
    PosOrderModel o = dinner();
    o.heldCourses = c.heldBefore;
    EXPECT_EQ(heldAfterFiring(o, c.fire), c.held) << c.name;
  }
}

TEST(CourseFiring, Refusals) {
  PosOrderModel empty = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, kNow);
  EXPECT_EQ(fireAllCourseRefusal(empty), "Please add Item to guest or table");
  PosOrderModel o = dinner();
  EXPECT_EQ(courseFireRefusal(o, CourseType::STARTER), std::nullopt);
  o.guestList[1].pds.pop_back();
  EXPECT_EQ(courseFireRefusal(o, CourseType::DESERT), "No Desert is waiting to be fired");
  // An app order is reported in process and out for delivery as one ticket: it is never split.
  o.appOrder = json::object{{"_id", "app-1"}};
  EXPECT_EQ(courseFireRefusal(o, CourseType::STARTER), "An app order goes to the kitchen whole: use Fire All");
  EXPECT_EQ(fireAllCourseRefusal(o), "An app order goes to the kitchen whole: use Fire All");
}

// Held courses are stored as a list of course names after the other keys, and only when there are
// any: an order that holds nothing keeps the form it had.
TEST(HeldCourses, AreStoredOnlyWhenSetAndReadBack) {
  PosOrderModel o = dinner();
  EXPECT_FALSE(o.toMap().contains("held_courses"));
  o = fireCourse(o, CourseType::STARTER, 0, SerialNumberModel{}, kNow).order;
  const json::object map = o.toMap();
  ASSERT_TRUE(map.contains("held_courses"));
  EXPECT_EQ(json::serialize(map.at("held_courses")), R"(["MAIN_COURSE","DESERT"])");
  EXPECT_EQ(PosOrderModel::fromMap(map).value(), o);

  struct Case {
    json::value held;
    std::optional<std::vector<CourseType>> read;  // none: the read fails
    const char* error = "";
  } cases[] = {
      {nullptr, std::vector<CourseType>{}},
      {json::array{"DESERT", "STARTER", "DESERT"}, std::vector<CourseType>{CourseType::STARTER, CourseType::DESERT}},
      {json::array{"MAINS"}, std::nullopt, R"("held_courses[0]": unknown value "MAINS")"},
      {json::array{1}, std::nullopt, "held_courses[0]"},
      {"STARTER", std::nullopt, "held_courses"},
  };
  for (const Case& c : cases) {
    json::object m = map;
    m["held_courses"] = c.held;
    const auto read = PosOrderModel::fromMap(m);
    if (c.read) {
      ASSERT_TRUE(read.has_value()) << json::serialize(c.held) << ": " << read.error().message();
      EXPECT_EQ(read->heldCourses, *c.read) << json::serialize(c.held);
    } else {
      ASSERT_FALSE(read.has_value()) << json::serialize(c.held);
      EXPECT_NE(read.error().message().find(c.error), std::string::npos) << read.error().message();
    }
  }
}

}  // namespace
}  // namespace kelvora
