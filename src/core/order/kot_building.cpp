/*
 * Numbers and builds KOTs. It works out the next KOT number, whether an order has lines fire-all
 * may send, the refusal texts shown before firing or billing, and the firing itself. fireAll hands
 * fireLinesOf a course predicate. fireLinesOf splits each unfired list by that predicate and
 * returns the new order, the KOT and the raised serial number together, for the caller to store.
 */
#include "core/order/kot_building.h"

#include <algorithm>

#include "core/models/model_reading.h"
#include "core/order/kitchen_rules.h"
#include "core/order/product_qty_merge.h"

namespace kelvora {

int64_t storedKotCount(std::span<const PosOrderModel> orderList) {
  int64_t count = 0;
  for (const PosOrderModel& order : orderList) count += static_cast<int64_t>(order.kotList.size());
  return count;
}

int64_t nextKotNumber(std::span<const PosOrderModel> orderList, const SerialNumberModel& serialNumber) {
  // Example: 7 KOTs on the stored orders and a kotCountId of 9 give KOT 10. After an order with
  // three KOTs is deleted, the count falls to 4, but 9 still wins.
  return std::max(storedKotCount(orderList), serialNumber.kotCountId) + 1;
}

std::string kotName(int64_t number) {
  return "KOT " + std::to_string(number);
}

bool hasUnfiredLines(const PosOrderModel& order) {
  if (!order.pds.empty()) return true;
  return std::any_of(order.guestList.begin(), order.guestList.end(),
                     [](const GuestModel& g) { return !g.pds.empty(); });
}

bool isCourseHeld(const PosOrderModel& order, CourseType course) {
  return std::ranges::find(order.heldCourses, course) != order.heldCourses.end();
}

namespace {

bool anyUnfired(const PosOrderModel& order, const std::function<bool(const ProductQty&)>& wanted) {
  if (std::ranges::any_of(order.pds, wanted)) return true;
  return std::ranges::any_of(order.guestList, [&](const GuestModel& g) { return std::ranges::any_of(g.pds, wanted); });
}

// "Main Course is held", "Main Course and Desert are held": the held courses that have unfired lines.
std::string heldWaitingText(const PosOrderModel& order) {
  std::vector<std::string> names;
  for (CourseType course : order.heldCourses) {
    // Only held courses that still have unfired lines are named; a held course with nothing
    // waiting is skipped.
    if (anyUnfired(order, [course](const ProductQty& l) { return l.course == course; })) {
      names.push_back(courseChipLabel(course));
    }
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Joins with commas and " and " before the last name: three names give "Starter, Main Course
    // and Desert".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text + (names.size() > 1 ? " are held" : " is held");
}

}  // namespace

bool hasLinesToFire(const PosOrderModel& order) {
  return anyUnfired(order, [&order](const ProductQty& l) { return !isCourseHeld(order, l.course); });
}

std::optional<std::string> fireAllRefusal(const PosOrderModel& order) {
  // The checks run in this order, so an order with no lines gets the add-item text even when
  // courses are held.
  if (!hasUnfiredLines(order)) return "Please add Item to guest or table";
  if (!hasLinesToFire(order)) return heldWaitingText(order) + ": fire it by its course";
  return std::nullopt;
}

std::optional<std::string> billRefusal(const PosOrderModel& order) {
  if (hasUnfiredLines(order)) {
    // Unfired lines block the bill either way; the text differs only by whether fire-all could
    // send them now.
    if (!hasLinesToFire(order)) return heldWaitingText(order) + ": fire it before the bill";
    return "Please Fire All KOT";
  }
  if (order.kotList.empty()) return "Your KOT is empty";
  return std::nullopt;
}

FiredOrder fireAll(const PosOrderModel& order, std::span<const PosOrderModel> orderList,
                   const SerialNumberModel& serialNumber, TimePoint now) {
  return fireAll(order, storedKotCount(orderList), serialNumber, now);
}

FiredOrder fireAll(const PosOrderModel& order, int64_t storedKots, const SerialNumberModel& serialNumber,
                   TimePoint now) {
  return fireLinesOf(
      order, [&order](CourseType course) { return !isCourseHeld(order, course); }, storedKots, serialNumber, now);
}

FiredOrder fireLinesOf(const PosOrderModel& order, const std::function<bool(CourseType)>& fires, int64_t storedKots,
                       const SerialNumberModel& serialNumber, TimePoint now) {
  const int64_t number = std::max(storedKots, serialNumber.kotCountId) + 1;
  // Splits `lines` into those fired now (returned) and those left unfired (kept in `lines`).
  const auto take = [&fires](std::vector<ProductQty>& lines) {
    std::vector<ProductQty> fired;
    std::vector<ProductQty> kept;
    // Lines keep their relative order in both halves, and the moved-from originals go when `lines`
    // is replaced.
    for (ProductQty& line : lines) (fires(line.course) ? fired : kept).push_back(std::move(line));
    lines = std::move(kept);
    return fired;
  };

  PosOrderModel next = order;
  std::vector<ProductQty> orderLines = take(next.pds);
  // The guest copies are taken from the order before firing, so the KOT's guests keep their
  // earlier fired lines; only their unfired lines are replaced by the ones fired now.
  std::vector<GuestModel> copies = order.guestList;
  for (std::size_t i = 0; i < next.guestList.size(); ++i) {
    GuestModel& guest = next.guestList[i];
    std::vector<ProductQty> fired = take(guest.pds);
    // A guest that fires nothing keeps its fired lines as they are.
    if (!fired.empty()) guest.firedPds = joinProductQtyList(guest.firedPds, fired);
    copies[i].pds = std::move(fired);
  }
  // Fired order-level lines go only into the KOT; unlike guest lines, they are added to no fired
  // list on the order.
  KotModel kot = KotModel::create(kotName(number), std::move(orderLines), std::move(copies), now);
  next.kotList.push_back(kot);
  next.kotTime = toRecordTime(now);
  return FiredOrder{std::move(next), std::move(kot), serialNumber.copyWith({.kotCountId = number})};
}

namespace {

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

}  // namespace

std::string getKotNoteText(const KotNotesModel& notes) {
  // Each set flag goes in front of the text built so far, so later flags read first.
  std::string flags;
  const std::pair<bool, const char*> labels[] = {
      {notes.lessSalt, "Less salt, "},       {notes.forKids, "For kids, "},     {notes.highSpicy, "High spicy, "},
      {notes.mediumSpicy, "Medium spicy, "}, {notes.lessSpicy, "Less_spicy, "}, {notes.takeaway, "Takeaway, "},
  };
  for (const auto& [set, label] : labels) {
    // Prepending reverses the table, so lessSalt and takeaway give "Takeaway, Less salt, ".
    if (set) flags = label + flags;
  }
  if (isBlank(notes.notes) && isBlank(flags)) return "";
  // The free text is returned untrimmed. With flags set but blank notes, the result is "NOTES :  -
  // (flags)".
  if (isBlank(flags)) return notes.notes;
  return "NOTES : " + notes.notes + " - (" + flags + ")";
}

}  // namespace kelvora
