#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/models/guest_model.h"
#include "core/models/other_charge_model.h"
#include "core/models/pos_order_model.h"
#include "core/models/split_guest_model.h"

namespace kelvora {

// The rules of settling an order, kept out of the payment screen so that they are checked without one.

// The quick cash amounts: 5, 10, 20, 50, 100, 200, 500, then the balance rounded up to a whole unit
// (123.40 gives 124, 150 stays 150; nothing due gives 0).
std::vector<double> quickCashAmounts(double balance);

// Two amounts are the same amount when they agree to the cent.
bool sameAmount(double a, double b);

// What an amount field lets through as it is typed: digits, one optional point, at most two
// decimals. `wholePartRequired` is the stricter pattern (^\d+\.?\d{0,2}) that needs a digit first;
// without it a text may start with the point (^\d*\.?\d{0,2}).
bool isAmountInput(std::string_view text, bool wholePartRequired);
// The amount an amount field holds ("12.5" gives 12.5); none for a text that is not an amount or
// holds no digit at all ("", ".").
std::optional<double> parseAmount(std::string_view text);

// The guests the payment screen lists: split entries and those with fired lines.
bool listedForPayment(const GuestModel& guest);
std::vector<const GuestModel*> guestsListedForPayment(const PosOrderModel& order);
// The whole-table guest, or null when the order has none (going to payment drops it when it has no
// fired lines of its own).
const GuestModel* wholeTableGuest(const PosOrderModel& order);

// The order with guest_id set to `guestId` (none selects nobody).
PosOrderModel withSelection(const PosOrderModel& order, std::optional<std::string> guestId);
// Which guest a tap on a guest card selects. Two unpaid named guests with fired lines: a tap on
// the first selects the whole table. Otherwise a tap on the selected guest selects the whole table,
// on another guest that guest. Without a whole-table guest the tapped guest is selected.
std::optional<std::string> guestSelectedByTap(const PosOrderModel& order, std::string_view tappedId);

// The tender update: the selected guest replaced by a copy with `changes`, every other guest and
// field unchanged. An order without a selected guest is returned unchanged.
PosOrderModel withSelectedGuestChanged(const PosOrderModel& order, GuestModel::Changes changes);

// The guest has a tender entered (cash, card, online, credit, loyalty or wallet), paid or not.
bool holdsTenders(const GuestModel& guest);
// Some guest of the order has paid its bill: the order's lines and order-wide amounts are then settled.
bool anyGuestPaid(const PosOrderModel& order);

// Moves the fired lines of guest `guestId` to the whole-table guest (merging equal lines) and selects
// the whole table; payments stay where they are. Unchanged when either guest is missing.
PosOrderModel sendItemsToWholeTable(const PosOrderModel& order, std::string_view guestId);

// The shares of a split bill: "Split Guest 1" .. "Split Guest N" (0 gives none).
std::vector<SplitGuestModel> splitShares(int64_t count, TimePoint now);
// Each share's part of the balance (0 when there are no shares).
double splitShareAmount(double balance, std::size_t shares);
// Large enough for any table, small enough that a mistyped count cannot fill the order with shares.
inline constexpr int64_t kMostSplitShares = 100;

// The order's other charges after a tap on `charge`: a charge on the order is taken off (every entry
// with its id); another is put first, followed by the earlier ones without repeats.
std::vector<OtherChargeModel> toggledCharges(const std::vector<OtherChargeModel>& current,
                                             const OtherChargeModel& charge);
bool hasCharge(const PosOrderModel& order, std::string_view chargeId);

// Whether the order counts as settled: its whole-table guest is paid, or every guest with fired
// lines is paid (an order with no fired lines at all is settled only through its whole table).
bool isSettled(const PosOrderModel& order);
// Completing the selected guest's payment: the guest is paid, and the order itself too when that
// settles it. Unchanged without a selected guest.
PosOrderModel completeSelectedGuest(const PosOrderModel& order);

// The label of the app-order pay button, from the app order's map: "PAID " and the grand total when
// paid online ("order_payment_status" "success"), "COD " when it is paid in cash on delivery (status or
// payment type "cash"), otherwise "PAY  " (two spaces). A missing total reads 0.00.
std::string appOrderPayLabel(const json::object& appOrder);

}  // namespace kelvora
