/*
 * Pure rules of the billing screen. They cover item-code and search matching, menu labels, tile
 * prices, and edits of a PosOrderModel. Each edit returns a changed copy through copyWith. Line
 * edits apply alike to the order-level lines and to every guest's unfired lines through
 * withEachGuest, while guest edits match guests by localId. The add-on dialog's state lives in
 * AddonGroupModel: buildAddonGroups builds it, tap changes it and chosenAddons reads it back.
 */
#include "core/order/billing_rules.h"

#include <algorithm>

#include "core/models/guest_model.h"
#include "core/order/item_tax.h"
#include "core/table/table_text.h"
#include "core/text_case.h"

namespace kelvora {

namespace {

// Only the six ASCII whitespace characters count, so other whitespace in a UTF-8 name survives
// trimming.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmedView(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Works on a copy of the guest list and returns a new order, so the caller's order is left as it
// was.
template <class Fn>
PosOrderModel withEachGuest(const PosOrderModel& order, Fn&& change) {
  std::vector<GuestModel> guests = order.guestList;
  for (GuestModel& g : guests) change(g);
  return order.copyWith({.guestList = std::move(guests)});
}

}  // namespace

std::optional<ItemCodeEntry> parseItemCode(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  const char last = text.back();
  // The last character must be a digit with a space before it, so the quantity is 0 to 9. "Pz1 3"
  // gives code "pz1" and quantity 3, while "pz1 12" gives none.
  if (last < '0' || last > '9' || text[text.size() - 2] != ' ') return std::nullopt;
  std::string code = toLowerUtf8(text.substr(0, text.size() - 2));
  // Text such as " 5" leaves an empty code and is refused.
  if (code.empty()) return std::nullopt;
  return ItemCodeEntry{std::move(code), last - '0'};
}

bool matchesItemCode(const ProductModel& product, std::string_view lowerCode) {
  // A product without a code never matches.
  return product.sku && !lowerCode.empty() && toLowerUtf8(*product.sku) == lowerCode;
}

std::string normalizedSearch(std::string_view text) {
  return toLowerUtf8(trimmedView(text));
}

std::string searchableName(const ProductModel& product) {
  return normalizedSearch(product.itemName);
}

bool productShown(const ProductModel& product, std::string_view categoryId, MenuType menu, std::string_view searchName,
                  std::string_view normalizedSearchText) {
  if (!categoryId.empty() && product.categoryId != categoryId) return false;
  if (!product.servedAt(menu)) return false;
  // An empty search shows every product that passed the category and meal-time checks; otherwise
  // the name must contain the search text as a substring.
  return normalizedSearchText.empty() || searchName.find(normalizedSearchText) != std::string_view::npos;
}

std::string menuTypeLabel(MenuType type) {
  return capitalizeWords(menuTypeName(type));
}

std::string menuTypeButtonText(MenuType type) {
  std::string name(menuTypeName(type));
  // Underscores in the type's name become spaces before each word is capitalised and the whole
  // text is upper-cased.
  std::ranges::replace(name, '_', ' ');
  std::string text = capitalizeWords(name);
  if (type == MenuType::ALL) text += " Categories";
  return toUpperUtf8(text);
}

std::optional<double> tilePrice(const ProductModel& product) {
  // Several variants or none give no tile price.
  if (product.variants.size() > 1) return std::nullopt;
  if (product.variants.empty()) return std::nullopt;
  const ProductVariant& v = product.variants.front();
  return v.price + taxByItem(product, v);
}

PosOrderModel toggledLock(const PosOrderModel& order) {
  return order.copyWith({.splitGuestList = std::vector<SplitGuestModel>{},
                         .modify = !order.modify,
                         .printBillTime = std::optional<TimePoint>{}});
}

std::string lockQuestion(const PosOrderModel& order) {
  return order.modify ? "Do you want to lock modify order?" : "Do you want to unlock modify order?";
}

int64_t addedGuestCount(const PosOrderModel& order) {
  // Three guests count as 2. An empty list gives 0 rather than -1.
  return order.guestList.empty() ? 0 : static_cast<int64_t>(order.guestList.size()) - 1;
}

PosOrderModel withGuestAdded(const PosOrderModel& order, TimePoint now) {
  std::vector<GuestModel> guests = order.guestList;
  // The number is the guest count before the append: with the whole table and two guests, the new
  // one is "Guest 3".
  guests.push_back(GuestModel::create("Guest " + std::to_string(guests.size()), now));
  return order.copyWith({.guestList = std::move(guests)});
}

PosOrderModel withLineQuantity(const PosOrderModel& order, std::string_view lineId, int64_t quantity) {
  auto set = [&](std::vector<ProductQty>& lines) {
    for (ProductQty& l : lines) {
      if (l.id == lineId) l.quantity = quantity;
    }
  };
  std::vector<ProductQty> pds = order.pds;
  set(pds);
  // The order-level lines are changed on their own copy and attached after the guests' copy, so
  // both edits land in one returned order.
  return withEachGuest(order, [&](GuestModel& g) { set(g.pds); }).copyWith({.pds = std::move(pds)});
}

PosOrderModel withoutLine(const PosOrderModel& order, std::string_view lineId) {
  auto drop = [&](std::vector<ProductQty>& lines) {
    std::erase_if(lines, [&](const ProductQty& l) { return l.id == lineId; });
  };
  std::vector<ProductQty> pds = order.pds;
  drop(pds);
  return withEachGuest(order, [&](GuestModel& g) { drop(g.pds); }).copyWith({.pds = std::move(pds)});
}

PosOrderModel billPrinted(const PosOrderModel& order, TimePoint now) {
  // Printing locks the order by clearing modify.
  return order.copyWith({.modify = false, .printBillTime = std::optional<TimePoint>(now)});
}

PosOrderModel readyForPayment(const PosOrderModel& order) {
  std::vector<GuestModel> guests;
  for (const GuestModel& g : order.guestList) {
    if (!g.firedPds.empty()) guests.push_back(g);
  }
  // The selection is cleared because it could name a guest that was just dropped.
  return order.copyWith({.guestList = std::move(guests), .guestId = std::optional<std::string>{}});
}

std::string placeTitle(const PosOrderModel& order, const std::optional<TableAndGroupModel>& place) {
  return tableNameByOrder(order, place);
}

std::string kotChipText(const KotModel& kot) {
  const auto space = kot.name.find(' ');
  // A name without a space is shown whole.
  return space == std::string::npos ? kot.name : kot.name.substr(space + 1);
}

PosOrderModel withGuestSelected(const PosOrderModel& order, std::string_view guestId) {
  const bool known = std::ranges::any_of(order.guestList, [&](const GuestModel& g) { return g.localId == guestId; });
  // An unknown id leaves the order unchanged, including its current selection.
  if (!known) return order;
  return order.copyWith({.guestId = std::optional<std::string>(std::string(guestId))});
}

PosOrderModel withoutGuest(const PosOrderModel& order, std::string_view guestId) {
  std::vector<GuestModel> guests = order.guestList;
  // Every guest with this localId is removed.
  std::erase_if(guests, [&](const GuestModel& g) { return g.localId == guestId; });
  PosOrderModel::Changes changes{.guestList = std::move(guests)};
  // The selection would otherwise name a guest that is gone.
  if (order.guestId == guestId) changes.guestId = std::optional<std::string>{};
  return order.copyWith(std::move(changes));
}

PosOrderModel withGuestDetails(const PosOrderModel& order, std::string_view guestId, std::string name,
                               std::string contactNo) {
  return withEachGuest(order, [&](GuestModel& g) {
    if (g.localId == guestId) g = g.copyWith({.name = name, .contactNo = contactNo});
  });
}

PosOrderModel withGuestNotes(const PosOrderModel& order, std::string_view guestId, KotNotesModel notes) {
  return withEachGuest(order, [&](GuestModel& g) {
    if (g.localId == guestId) g = g.copyWith({.kotNotes = notes});
  });
}

PosOrderModel withFirstGuestCustomer(const PosOrderModel& order, std::string name, std::string contactNo) {
  // With no guests the order is returned unchanged.
  if (order.guestList.empty()) return order;
  std::vector<GuestModel> guests = order.guestList;
  guests.front() = guests.front().copyWith({.name = std::move(name), .contactNo = std::move(contactNo)});
  return order.copyWith({.guestList = std::move(guests)});
}

bool asksForCustomer(const PosOrderModel& order) {
  const GuestModel* guest = order.guest();
  // With no selected guest, nothing is asked.
  return guest != nullptr && guest->contactNo.empty();
}

std::string_view kotNoteFlagLabel(KotNoteFlag flag) {
  switch (flag) {
    case KotNoteFlag::Takeaway:
      return "Take Out";
    case KotNoteFlag::ForKids:
      return "For Kids";
    case KotNoteFlag::LessSpicy:
      return "Less Spicy";
    case KotNoteFlag::MediumSpicy:
      return "Medium Spicy";
    case KotNoteFlag::HighSpicy:
      return "High Spicy";
    case KotNoteFlag::LessSalt:
      return "Less Salt";
  }
  return "";
}

bool kotNoteFlag(const KotNotesModel& notes, KotNoteFlag flag) {
  switch (flag) {
    case KotNoteFlag::Takeaway:
      return notes.takeaway;
    case KotNoteFlag::ForKids:
      return notes.forKids;
    case KotNoteFlag::LessSpicy:
      return notes.lessSpicy;
    case KotNoteFlag::MediumSpicy:
      return notes.mediumSpicy;
    case KotNoteFlag::HighSpicy:
      return notes.highSpicy;
    case KotNoteFlag::LessSalt:
      return notes.lessSalt;
  }
  return false;
}

KotNotesModel withKotNoteFlagToggled(const KotNotesModel& notes, KotNoteFlag flag) {
  KotNotesModel out = notes;
  switch (flag) {
    case KotNoteFlag::Takeaway:
      out.takeaway = !out.takeaway;
      break;
    case KotNoteFlag::ForKids:
      out.forKids = !out.forKids;
      break;
    case KotNoteFlag::LessSpicy:
      out.lessSpicy = !out.lessSpicy;
      break;
    case KotNoteFlag::MediumSpicy:
      out.mediumSpicy = !out.mediumSpicy;
      break;
    case KotNoteFlag::HighSpicy:
      out.highSpicy = !out.highSpicy;
      break;
    case KotNoteFlag::LessSalt:
      out.lessSalt = !out.lessSalt;
      break;
  }
  return out;
}

bool AddonGroupModel::isSelected(std::size_t index) const {
  return std::ranges::find(selected, index) != selected.end();
}

bool AddonGroupModel::withinLimits() const {
  const auto n = static_cast<int64_t>(selected.size());
  // Both bounds are inclusive: minimum 1 and maximum 2 accept one or two selections.
  return n >= minimumSelect && n <= maximumSelect;
}

std::string AddonGroupModel::header() const {
  return groupName + " (Minimum " + std::to_string(minimumSelect) + " & Maximum " + std::to_string(maximumSelect) + ")";
}

bool AddonGroupModel::tap(std::size_t index) {
  // An index past the add-ons changes nothing.
  if (index >= addons.size()) return false;
  if (auto it = std::ranges::find(selected, index); it != selected.end()) {
    selected.erase(it);
    return true;
  }
  // Adding stops at the maximum: with maximum 2 and two chosen, a third tap returns false, while a
  // tap on a chosen add-on still removes it. A maximum of 0 or less allows no selection.
  if (static_cast<int64_t>(selected.size()) >= maximumSelect) return false;
  selected.push_back(index);
  return true;
}

std::vector<AddonGroupModel> buildAddonGroups(const ProductModel& product) {
  std::vector<AddonGroupModel> groups;
  for (const ProductAddons1& entry : product.addons) {
    auto it = std::ranges::find_if(groups, [&](const AddonGroupModel& g) { return g.groupName == entry.groupName; });
    if (it == groups.end()) {
      // The fields follow the struct's order: name, add-ons, maximum, minimum, selection.
      groups.push_back({entry.groupName, {}, entry.maximumSelect, entry.minimumSelect, {}});
      it = groups.end() - 1;
    }
    // An entry without an add-on still creates its group and sets the limits, so a group can end
    // up with no add-ons.
    if (entry.addon) it->addons.push_back(*entry.addon);
    it->maximumSelect = entry.maximumSelect;
    it->minimumSelect = entry.minimumSelect;
  }
  return groups;
}

std::optional<std::vector<AddonsModel>> chosenAddons(const std::vector<AddonGroupModel>& groups) {
  std::vector<AddonsModel> chosen;
  for (const AddonGroupModel& g : groups) {
    if (!g.withinLimits()) return std::nullopt;
    for (std::size_t i : g.selected) {
      // An add-on selected in two groups is kept once, compared by AddonsModel's equality.
      if (std::ranges::find(chosen, g.addons[i]) == chosen.end()) chosen.push_back(g.addons[i]);
    }
  }
  return chosen;
}

}  // namespace kelvora
