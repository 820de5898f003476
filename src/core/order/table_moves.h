#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/models/pos_order_model.h"

namespace kelvora {

// Moving a party between tables, joining two tables and handing lines over, as rules on order records
// without a store or a screen. Bill and KOT numbers are never issued again: KOTs travel with their
// lines under the names they were printed with.

// Why the order's guests and lines cannot be changed by any of these actions (paid, an app order,
// locked); none when they can.
std::optional<std::string> changeRefusal(const PosOrderModel& order);

// Why the order cannot move to another table; none when it can.
std::optional<std::string> moveRefusal(const PosOrderModel& order);

// Why `from` cannot join `into`; none when it can.
std::optional<std::string> combineRefusal(const PosOrderModel& into, const PosOrderModel& from);

// `into` with every guest of `from` (lines, fired lines and tenders), its order-level and free-text
// lines, its KOTs (kept as printed, oldest first across both) and the charges `into` lacks. A
// whole-table guest of `from` with anything on it joins as a guest named `fromPlace` ("Ground Floor 5"),
// so that the table has one whole-table guest; an empty one is left behind. `into` keeps its own
// selection, notes, service tax and rounding, and its discount (or takes that of `from` when it has none).
PosOrderModel combinedOrder(const PosOrderModel& into, const PosOrderModel& from, std::string_view fromPlace);

// What to hand over: whole guests, and single lines (unfired or fired) of a guest.
struct TransferChoice {
  std::vector<std::string> guestIds;
  std::vector<std::pair<std::string, std::string>> lines;  // guest local_id, line id
  bool empty() const { return guestIds.empty() && lines.empty(); }
};

// Why the choice cannot go from `from` to `into`; none when it can.
std::optional<std::string> transferRefusal(const PosOrderModel& from, const PosOrderModel& into,
                                           const TransferChoice& choice);

struct TransferredOrders {
  PosOrderModel from;
  PosOrderModel into;
};

// The chosen guests join `into` as they are; the chosen lines go to the whole-table guest of `into`
// (a new guest when it has none), unfired lines as unfired, fired lines as fired. A fired line takes
// its records out of the KOTs of `from` into a KOT of the same name and time on `into`, so the
// kitchen and the bill still show it under the ticket it was printed on; a KOT left without lines
// leaves `from`. Refused as transferRefusal says.
std::optional<TransferredOrders> transferLines(const PosOrderModel& from, const PosOrderModel& into,
                                               const TransferChoice& choice, TimePoint now);

// The order as its entire bill prints it: every guest's fired lines and tenders, paid or not, billed
// together (the item table still lists the KOTs guest by guest). Never stored.
PosOrderModel entireBillOrder(const PosOrderModel& order);

// The order as the bill of one guest prints it: that guest's fired lines, its records in the KOTs and
// its tenders; the order's discount, charges and service tax apply as the payment screen applies them
// to that guest. None when the guest is not on the order. Never stored.
std::optional<PosOrderModel> guestBillOrder(const PosOrderModel& order, std::string_view guestId);

// The guests that get a bill of their own, in guest order: those with fired lines.
std::vector<std::string> guestsWithBills(const PosOrderModel& order);

}  // namespace kelvora
