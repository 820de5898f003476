#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/models/course_type.h"
#include "core/models/kot_model.h"
#include "core/models/kot_notes_model.h"
#include "core/models/kot_process_type.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_qty.h"

namespace kelvora {

// The kitchen's rules, kept out of the kitchen screens: which KOTs are open, how a card reads, and the
// orders its actions build (each for OrderService.updateOrder, built on the order as stored).

// A KOT the kitchen still works on: not complete, of an order not paid.
bool isOpenKot(const PosOrderModel& order, const KotModel& kot);

// Whether a KOT is found by the search text (already trimmed and lower-cased; empty finds every KOT):
// the text is looked for in the KOT's name, the bill number, the order type ("take out") and the
// order's place text, each lower-cased and trimmed. "kot 1" therefore also finds KOT 10 and KOT 11.
bool kotMatchesSearch(const KotModel& kot, const PosOrderModel& order, std::string_view placeText,
                      std::string_view normalizedSearchText);
// The same over the fields themselves (a card that keeps only what it shows).
bool kotMatchesSearch(std::string_view kotName, std::string_view countId, OrderType orderType,
                      std::string_view placeText, std::string_view normalizedSearchText);

// The order notes a KOT card shows: the set flags as "[For Kids, Less Salt]" followed by a space and
// the free text, trimmed; just the trimmed text when no flag is set.
std::string kotCardNotes(const KotNotesModel& notes);

// Every guest line of the KOT is READY (also when it has none): the KOT can be completed.
bool kotReadyToComplete(const KotModel& kot);

// The guest lines of a KOT under one course heading.
struct KotCourseLines {
  CourseType course = CourseType::MAIN_COURSE;
  std::vector<ProductQty> lines;
};
// The KOT's guest lines (guests in order) grouped by course in the order STARTER, MAIN_COURSE,
// DESERT; a course without lines is left out. The KOT's order-level lines are not part of it.
std::vector<KotCourseLines> kotCourseGroups(const KotModel& kot);

// A line's text on the card: " 2 X Paneer Tikka".
std::string kotLineText(const ProductQty& line);

// The KOT with `kotLocalId` gets every guest line whose id is `lineId` set to `state`; every other KOT,
// the guests' fired lines and all else stay as they are. None when the order has no such KOT.
std::optional<PosOrderModel> withKotLineState(const PosOrderModel& order, std::string_view kotLocalId,
                                              std::string_view lineId, KotProcessType state);

// The KOT with `kotLocalId` with every guest line READY (the kitchen board's "Food Ready"). None
// without such a KOT.
std::optional<PosOrderModel> withKotLinesReady(const PosOrderModel& order, std::string_view kotLocalId);

// The KOT with `kotLocalId` completed, and the order's is_paid set to `paid`. None without such a KOT.
std::optional<PosOrderModel> withKotCompleted(const PosOrderModel& order, std::string_view kotLocalId, bool paid);

// The KOT with this local id in the order, or null.
const KotModel* findKot(const PosOrderModel& order, std::string_view kotLocalId);

// Course management: in one list of unfired lines (a guest's, by its local id, or the order-level lines
// when `guestLocalId` is none), every line with the product and variant of the line `lineId` gets
// `course`; other lists are untouched. None when the list has no such line.
std::optional<PosOrderModel> withLineCourse(const PosOrderModel& order, const std::optional<std::string>& guestLocalId,
                                            std::string_view lineId, CourseType course);

// en_US numeric date and short time, as a KOT card's footer shows its creation: "3/23/2024 2:05 PM".
std::string toShortDateTime(TimePoint time);

// "Starter", "Main Course", "Desert": the chip labels of the course screen.
std::string courseChipLabel(CourseType course);

}  // namespace kelvora
