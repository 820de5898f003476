#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/models/addons_model.h"
#include "core/models/kot_model.h"
#include "core/models/kot_notes_model.h"
#include "core/models/menu_type.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_model.h"
#include "core/models/table_model.h"

namespace kelvora {

// The rules of the billing screen and its dialogs, kept out of the widgets. Each change returns the
// new order for OrderService.updateOrder; the caller passes the stored order, never a stale copy.

inline constexpr const char* kUnlockFirstMessage = "Please unlock modify order and try again";

// "Item Code" quick entry: a code, a space and one digit. The code is what precedes the space,
// lower-cased and not trimmed. None when the text is not of that form, or the code is empty (an
// empty code would add every product without a code at once).
struct ItemCodeEntry {
  std::string code;
  int64_t quantity = 0;
  bool operator==(const ItemCodeEntry&) const = default;
};
std::optional<ItemCodeEntry> parseItemCode(std::string_view text);
// Whether a product's code is the entry's code (any letter case).
bool matchesItemCode(const ProductModel& product, std::string_view lowerCode);

// The search text as the grid compares it: trimmed and lower-cased.
std::string normalizedSearch(std::string_view text);
// The product name as the search reads it (trimmed, lower-cased); worked out once per product.
std::string searchableName(const ProductModel& product);
// Whether the grid shows a product: category, then meal time, then the search text (already normalised).
bool productShown(const ProductModel& product, std::string_view categoryId, MenuType menu, std::string_view searchName,
                  std::string_view normalizedSearchText);

// "All", "Breakfast", ... for the meal-time chips.
std::string menuTypeLabel(MenuType type);
// The category overlay's top button: "ALL CATEGORIES", "LUNCH".
std::string menuTypeButtonText(MenuType type);

// The price a single-variant tile shows (variant price plus item tax); none for several variants.
std::optional<double> tilePrice(const ProductModel& product);

// The lock button: `modify` inverted, the printed-bill time cleared and the split shares dropped.
PosOrderModel toggledLock(const PosOrderModel& order);
std::string lockQuestion(const PosOrderModel& order);

// Guests other than the whole-table guest, as the add-guest button counts them.
int64_t addedGuestCount(const PosOrderModel& order);
// A guest named "Guest " and the number of guests so far appended.
PosOrderModel withGuestAdded(const PosOrderModel& order, TimePoint now);

// Every line with this id, order-level and in every guest's unfired lines, set to `quantity`.
PosOrderModel withLineQuantity(const PosOrderModel& order, std::string_view lineId, int64_t quantity);
// Every line with this id removed from the order-level and every guest's unfired lines.
PosOrderModel withoutLine(const PosOrderModel& order, std::string_view lineId);

// "Print Bill" confirmed: printed now and locked.
PosOrderModel billPrinted(const PosOrderModel& order, TimePoint now);
// "Pay": only the guests with fired lines, none selected.
PosOrderModel readyForPayment(const PosOrderModel& order);

// The order's place in the panel header: "Ground Floor 4", "Take Out".
std::string placeTitle(const PosOrderModel& order, const std::optional<TableAndGroupModel>& place);
// A KOT chip's text: the name after its first space ("KOT 3" -> "3").
std::string kotChipText(const KotModel& kot);

// The selected guest set (none when the id is not a guest of the order).
PosOrderModel withGuestSelected(const PosOrderModel& order, std::string_view guestId);
PosOrderModel withoutGuest(const PosOrderModel& order, std::string_view guestId);
PosOrderModel withGuestDetails(const PosOrderModel& order, std::string_view guestId, std::string name,
                               std::string contactNo);
PosOrderModel withGuestNotes(const PosOrderModel& order, std::string_view guestId, KotNotesModel notes);
// The new-order customer dialog: the first guest (the whole table) gets the name and phone number.
PosOrderModel withFirstGuestCustomer(const PosOrderModel& order, std::string name, std::string contactNo);
// Whether the opened order asks for its customer: the selected guest has no contact number.
bool asksForCustomer(const PosOrderModel& order);

// The six kitchen-note flags in the order the notes dialogs show them.
enum class KotNoteFlag { Takeaway, ForKids, LessSpicy, MediumSpicy, HighSpicy, LessSalt };
inline constexpr std::array<KotNoteFlag, 6> kKotNoteFlags = {KotNoteFlag::Takeaway,  KotNoteFlag::ForKids,
                                                             KotNoteFlag::LessSpicy, KotNoteFlag::MediumSpicy,
                                                             KotNoteFlag::HighSpicy, KotNoteFlag::LessSalt};
std::string_view kotNoteFlagLabel(KotNoteFlag flag);  // "Take Out", "For Kids", ...
bool kotNoteFlag(const KotNotesModel& notes, KotNoteFlag flag);
KotNotesModel withKotNoteFlagToggled(const KotNotesModel& notes, KotNoteFlag flag);

// One add-on group of the add-on dialog (screen state only, never stored).
struct AddonGroupModel {
  std::string groupName;
  std::vector<AddonsModel> addons;  // in the order of the product's entries
  int64_t maximumSelect = 0;
  int64_t minimumSelect = 0;
  std::vector<std::size_t> selected;  // indexes into `addons`, in the order they were tapped

  bool isSelected(std::size_t index) const;
  bool withinLimits() const;
  // "Toppings (Minimum 0 & Maximum 2)".
  std::string header() const;
  // A tap: a selected add-on is removed; another is added while fewer than the maximum are chosen.
  // False when the tap changed nothing (the maximum reached).
  bool tap(std::size_t index);
};

// The groups of a product's add-on entries, in the order their names first appear; the last entry of
// a group decides its limits. Entries without an add-on are left out.
std::vector<AddonGroupModel> buildAddonGroups(const ProductModel& product);
// Closing the dialog: every group within its limits gives the chosen add-ons, group by group, each
// once; otherwise none (the item is not added).
std::optional<std::vector<AddonsModel>> chosenAddons(const std::vector<AddonGroupModel>& groups);

}  // namespace kelvora
