#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/models/course_type.h"
#include "core/models/kot_model.h"
#include "core/models/kot_notes_model.h"
#include "core/models/pos_order_model.h"
#include "core/models/serial_number_model.h"

namespace kelvora {

// Number of KOTs recorded on all the stored orders.
int64_t storedKotCount(std::span<const PosOrderModel> orderList);

// The number of the next KOT: one more than the larger of the stored KOT count and the highest
// number issued so far (kotCountId). Counting alone would repeat numbers once an order with KOTs
// is removed; the stored high-water mark prevents that and leaves the usual numbering unchanged.
int64_t nextKotNumber(std::span<const PosOrderModel> orderList, const SerialNumberModel& serialNumber);

// "KOT " and the number.
std::string kotName(int64_t number);

// Whether the order has lines not yet sent to the kitchen (order-level or any guest's), held ones included.
bool hasUnfiredLines(const PosOrderModel& order);
// Whether the order holds this course back from the fire-all.
bool isCourseHeld(const PosOrderModel& order, CourseType course);
// Whether the fire-all has anything to send: an unfired line of a course that is not held.
bool hasLinesToFire(const PosOrderModel& order);

// Refusal text before firing ("Please add Item to guest or table"; when every unfired line is of a
// held course, which course to fire), or none when there is something to fire.
std::optional<std::string> fireAllRefusal(const PosOrderModel& order);
// Refusal text before paying or printing the bill ("Please Fire All KOT", "Your KOT is empty"; for
// lines of held courses, which course to fire first), or none.
std::optional<std::string> billRefusal(const PosOrderModel& order);

// What one firing produces.
struct FiredOrder {
  PosOrderModel order;             // for OrderService.updateOrder
  KotModel kot;                    // to print, with the order as it was before firing
  SerialNumberModel serialNumber;  // kotCountId raised to the new KOT's number; store it
};

// Fires every unfired line of `order` as one KOT numbered across `orderList` (the stored orders,
// this one included): the KOT records the order-level lines and copies of the guests as they were;
// the new order has no unfired lines, each guest's lines merged into its fired lines, the KOT
// appended and kot_time set to `now`. Lines of held courses are the exception: they stay unfired and
// out of the KOT (an order that holds nothing is fired whole). Firing an order with nothing to fire
// gives an empty KOT; callers check fireAllRefusal first.
FiredOrder fireAll(const PosOrderModel& order, std::span<const PosOrderModel> orderList,
                   const SerialNumberModel& serialNumber, TimePoint now);
// The same, numbered from the count of KOTs on all stored orders (storedKotCount of them).
FiredOrder fireAll(const PosOrderModel& order, int64_t storedKots, const SerialNumberModel& serialNumber,
                   TimePoint now);

// The firing step under both: the unfired lines whose course `fires` takes become the KOT (its guest
// copies carry just those lines) and move to the fired lines; the others stay unfired. The order's
// held courses are left as they are.
FiredOrder fireLinesOf(const PosOrderModel& order, const std::function<bool(CourseType)>& fires, int64_t storedKots,
                       const SerialNumberModel& serialNumber, TimePoint now);

// The ticket text of kitchen notes: "NOTES : <notes> - (<flags>)" with the set flags as
// "Takeaway, Less_spicy, Medium spicy, High spicy, For kids, Less salt, "; just the notes when no flag
// is set; "" when both are blank.
std::string getKotNoteText(const KotNotesModel& notes);

}  // namespace kelvora
