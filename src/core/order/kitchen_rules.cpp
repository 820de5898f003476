/*
 * Pure functions behind the kitchen screens. They search KOTs and build card text from an order,
 * and the with* functions return an edited copy of the order, leaving the argument untouched. Each
 * with* function copies the KOT or guest list and changes the first entry whose local id matches.
 * It then rebuilds the order with copyWith, and returns none when nothing matches so the caller
 * can skip the update.
 */
#include "core/order/kitchen_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "core/table/table_text.h"
#include "core/text_case.h"

namespace kelvora {

namespace {

// The same six characters the C locale's isspace accepts, tested directly so the result depends
// neither on the locale nor on the sign of char.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmedView(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Only the field is lower-cased here; the search text must already be lower case, or an upper-case
// letter in it never matches.
bool contains(std::string_view field, std::string_view lowerText) {
  return toLowerUtf8(trimmedView(field)).find(lowerText) != std::string::npos;
}

}  // namespace

bool isOpenKot(const PosOrderModel& order, const KotModel& kot) {
  // A paid order closes every one of its KOTs, complete or not.
  return !kot.isComplete && !order.isPaid;
}

bool kotMatchesSearch(const KotModel& kot, const PosOrderModel& order, std::string_view placeText,
                      std::string_view normalizedSearchText) {
  return kotMatchesSearch(kot.name, order.countId, order.orderType, placeText, normalizedSearchText);
}

bool kotMatchesSearch(std::string_view kotName, std::string_view countId, OrderType orderType,
                      std::string_view placeText, std::string_view normalizedSearchText) {
  if (normalizedSearchText.empty()) return true;
  return contains(kotName, normalizedSearchText) || contains(countId, normalizedSearchText) ||
         contains(spacedOrderTypeName(orderType), normalizedSearchText) || contains(placeText, normalizedSearchText);
}

std::string kotCardNotes(const KotNotesModel& notes) {
  // The flags are listed in this fixed order whatever their setting, so lessSalt and forKids give
  // "[For Kids, Less Salt]".
  const std::array<std::pair<bool, const char*>, 6> flags{{{notes.forKids, "For Kids"},
                                                           {notes.highSpicy, "High Spicy"},
                                                           {notes.mediumSpicy, "Medium Spicy"},
                                                           {notes.lessSpicy, "Less Spicy"},
                                                           {notes.lessSalt, "Less Salt"},
                                                           {notes.takeaway, "Takeaway"}}};
  std::string set;
  for (const auto& [on, label] : flags) {
    if (!on) continue;
    if (!set.empty()) set += ", ";
    set += label;
  }
  if (set.empty()) return std::string(trimmedView(notes.notes));
  // Trimming after the join drops the trailing space when the free text is empty or blank:
  // "[Takeaway] " becomes "[Takeaway]".
  return std::string(trimmedView("[" + set + "] " + notes.notes));
}

bool kotReadyToComplete(const KotModel& kot) {
  // Only guest lines are checked, so a KOT with no guests or no guest lines is ready at once.
  for (const auto& guest : kot.guestList) {
    for (const auto& line : guest.pds) {
      if (line.kotProcessType != KotProcessType::READY) return false;
    }
  }
  return true;
}

std::vector<KotCourseLines> kotCourseGroups(const KotModel& kot) {
  std::vector<KotCourseLines> groups;
  // The outer loop over kAllCourseTypes fixes the heading order, and lines keep their guest order
  // within each course.
  for (CourseType course : kAllCourseTypes) {
    KotCourseLines group{course, {}};
    for (const auto& guest : kot.guestList) {
      for (const auto& line : guest.pds) {
        if (line.course == course) group.lines.push_back(line);
      }
    }
    if (!group.lines.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

std::string kotLineText(const ProductQty& line) {
  return " " + std::to_string(line.quantity) + " X " + line.productName;
}

// A linear scan that returns the first match; the pointer points into order.kotList and is only
// good while that list is unchanged.
const KotModel* findKot(const PosOrderModel& order, std::string_view kotLocalId) {
  for (const auto& kot : order.kotList) {
    if (kot.localId == kotLocalId) return &kot;
  }
  return nullptr;
}

std::optional<PosOrderModel> withKotLineState(const PosOrderModel& order, std::string_view kotLocalId,
                                              std::string_view lineId, KotProcessType state) {
  std::vector<KotModel> kots = order.kotList;
  // Only the first KOT with this id: the card that was tapped, even should an id repeat.
  auto it = std::ranges::find_if(kots, [&](const KotModel& k) { return k.localId == kotLocalId; });
  if (it == kots.end()) return std::nullopt;
  // Every line of every guest with a matching id changes, so a repeated line id updates all its
  // copies.
  std::vector<GuestModel> guests = it->guestList;
  for (auto& guest : guests) {
    for (auto& line : guest.pds) {
      if (line.id == lineId) line = line.copyWith({.kotProcessType = state});
    }
  }
  *it = it->copyWith({.guestList = std::move(guests)});
  return order.copyWith({.kotList = std::move(kots)});
}

std::optional<PosOrderModel> withKotLinesReady(const PosOrderModel& order, std::string_view kotLocalId) {
  std::vector<KotModel> kots = order.kotList;
  auto it = std::ranges::find_if(kots, [&](const KotModel& k) { return k.localId == kotLocalId; });
  if (it == kots.end()) return std::nullopt;
  std::vector<GuestModel> guests = it->guestList;
  for (auto& guest : guests) {
    // Only the lines under the KOT's guests are set; its order-level lines are not touched.
    for (auto& line : guest.pds) line = line.copyWith({.kotProcessType = KotProcessType::READY});
  }
  *it = it->copyWith({.guestList = std::move(guests)});
  return order.copyWith({.kotList = std::move(kots)});
}

std::optional<PosOrderModel> withKotCompleted(const PosOrderModel& order, std::string_view kotLocalId, bool paid) {
  std::vector<KotModel> kots = order.kotList;
  auto it = std::ranges::find_if(kots, [&](const KotModel& k) { return k.localId == kotLocalId; });
  if (it == kots.end()) return std::nullopt;
  *it = it->copyWith({.isComplete = true});
  // `paid` replaces is_paid outright, so passing false on a paid order marks it unpaid again.
  return order.copyWith({.isPaid = paid, .kotList = std::move(kots)});
}

std::optional<PosOrderModel> withLineCourse(const PosOrderModel& order, const std::optional<std::string>& guestLocalId,
                                            std::string_view lineId, CourseType course) {
  const auto change = [&](std::vector<ProductQty> lines) -> std::optional<std::vector<ProductQty>> {
    auto tapped = std::ranges::find_if(lines, [&](const ProductQty& l) { return l.id == lineId; });
    if (tapped == lines.end()) return std::nullopt;
    // The ids are copied before the loop because the loop reassigns the tapped line itself.
    const std::string productId = tapped->productId;
    const std::string variantId = tapped->variantId;
    for (auto& line : lines) {
      if (line.productId == productId && line.variantId == variantId) line = line.copyWith({.course = course});
    }
    return lines;
  };
  // Without a guest id the order-level list is edited; with one, only that guest's list is, and an
  // unknown guest gives none.
  if (!guestLocalId) {
    auto lines = change(order.pds);
    if (!lines) return std::nullopt;
    return order.copyWith({.pds = std::move(*lines)});
  }
  std::vector<GuestModel> guests = order.guestList;
  auto guest = std::ranges::find_if(guests, [&](const GuestModel& g) { return g.localId == *guestLocalId; });
  if (guest == guests.end()) return std::nullopt;
  auto lines = change(guest->pds);
  if (!lines) return std::nullopt;
  *guest = guest->copyWith({.pds = std::move(*lines)});
  return order.copyWith({.guestList = std::move(guests)});
}

std::string toShortDateTime(TimePoint time) {
  const LocalDateTime l = toLocal(time);
  // Example: hour 0 gives 12 AM, hour 12 gives 12 PM, and 14:05 gives 2:05 PM.
  const int hour12 = l.hour % 12 == 0 ? 12 : l.hour % 12;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d %s", l.month, l.day, l.year, hour12, l.minute,
                l.hour < 12 ? "AM" : "PM");
  return buf;
}

std::string courseChipLabel(CourseType course) {
  return capitalizeWords(courseTypeLabel(course));
}

}  // namespace kelvora
