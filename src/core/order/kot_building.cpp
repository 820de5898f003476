#include "core/order/kot_building.h"

#include <algorithm>

#include "core/models/model_reading.h"
#include "core/order/product_qty_merge.h"

namespace kelvora {

int64_t storedKotCount(std::span<const PosOrderModel> orderList) {
  int64_t count = 0;
  for (const PosOrderModel& order : orderList) count += static_cast<int64_t>(order.kotList.size());
  return count;
}

int64_t nextKotNumber(std::span<const PosOrderModel> orderList, const SerialNumberModel& serialNumber) {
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

std::optional<std::string_view> fireAllRefusal(const PosOrderModel& order) {
  if (!hasUnfiredLines(order)) return "Please add Item to guest or table";
  return std::nullopt;
}

std::optional<std::string_view> billRefusal(const PosOrderModel& order) {
  if (hasUnfiredLines(order)) return "Please Fire All KOT";
  if (order.kotList.empty()) return "Your KOT is empty";
  return std::nullopt;
}

FiredOrder fireAll(const PosOrderModel& order, std::span<const PosOrderModel> orderList,
                   const SerialNumberModel& serialNumber, TimePoint now) {
  return fireAll(order, storedKotCount(orderList), serialNumber, now);
}

FiredOrder fireAll(const PosOrderModel& order, int64_t storedKots, const SerialNumberModel& serialNumber,
                   TimePoint now) {
  const int64_t number = std::max(storedKots, serialNumber.kotCountId) + 1;
  KotModel kot = KotModel::create(kotName(number), order.pds, order.guestList, now);

  PosOrderModel next = order;
  next.pds.clear();
  for (GuestModel& guest : next.guestList) {
    if (guest.pds.empty()) continue;
    guest.firedPds = joinProductQtyList(guest.firedPds, guest.pds);
    guest.pds.clear();
  }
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
    if (set) flags = label + flags;
  }
  if (isBlank(notes.notes) && isBlank(flags)) return "";
  if (isBlank(flags)) return notes.notes;
  return "NOTES : " + notes.notes + " - (" + flags + ")";
}

}  // namespace kelvora
