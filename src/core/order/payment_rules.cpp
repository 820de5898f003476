/*
 * Implements the settlement rules as free functions over the order and guest models. Each update
 * builds a new order through copyWith and returns it, leaving its const argument as it was.
 * Amounts are compared and rounded through the money helpers. Typed text is checked by
 * isAmountInput before parseAmount converts it. completeSelectedGuest marks the selected guest
 * paid through withSelectedGuestChanged, then asks isSettled whether the whole order is now paid.
 */
#include "core/order/payment_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/order/money.h"
#include "core/order/product_qty_merge.h"

namespace kelvora {

std::vector<double> quickCashAmounts(double balance) {
  std::vector<double> amounts{5, 10, 20, 50, 100, 200, 500};
  // The eighth entry is pushed even when nothing is due (as 0), so the list always holds eight
  // amounts.
  amounts.push_back(isDue(balance) ? ceilToWholeAmount(balance) : 0);
  return amounts;
}

bool sameAmount(double a, double b) {
  // Comparing cent values rather than the doubles keeps tiny float differences from making equal
  // amounts differ.
  return toCents(a) == toCents(b);
}

bool isAmountInput(std::string_view text, bool wholePartRequired) {
  std::size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // With the whole part required, a text without a leading digit passes only when empty, so a
  // cleared field is allowed while ".5" fails.
  if (wholePartRequired && i == 0) return text.empty();
  // Without the requirement i may be 0: "" passes here, and ".5" goes on to the point check.
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  ++i;
  std::size_t decimals = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    ++i;
    ++decimals;
  }
  // "12.345" fails with three decimals; "12." passes with none.
  return i == text.size() && decimals <= 2;
}

std::optional<double> parseAmount(std::string_view text) {
  if (!isAmountInput(text, false)) return std::nullopt;
  // "" and "." pass the pattern but hold no digit; refusing them here also keeps front() and
  // back() off an empty string.
  if (std::ranges::none_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::string normal(text);
  // ".5" becomes "0.5" and, below, "5." becomes "5", so from_chars always gets digits on both
  // sides of any point.
  if (normal.front() == '.') normal.insert(normal.begin(), '0');
  if (normal.back() == '.') normal.pop_back();
  double value = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // A digit run too long for a double comes back as an error or as infinity; both give none.
  if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool listedForPayment(const GuestModel& guest) {
  // A split entry is listed even before it has fired lines.
  return guest.isSplit || !guest.firedPds.empty();
}

std::vector<const GuestModel*> guestsListedForPayment(const PosOrderModel& order) {
  std::vector<const GuestModel*> out;
  for (const GuestModel& g : order.guestList) {
    if (listedForPayment(g)) out.push_back(&g);
  }
  return out;
}

const GuestModel* wholeTableGuest(const PosOrderModel& order) {
  for (const GuestModel& g : order.guestList) {
    if (g.isWholeTable) return &g;
  }
  return nullptr;
}

PosOrderModel withSelection(const PosOrderModel& order, std::optional<std::string> guestId) {
  return order.copyWith({.guestId = std::move(guestId)});
}

std::optional<std::string> guestSelectedByTap(const PosOrderModel& order, std::string_view tappedId) {
  const GuestModel* whole = wholeTableGuest(order);
  const std::string tapped(tappedId);
  if (whole == nullptr) return tapped;
  std::vector<const GuestModel*> open;
  for (const GuestModel& g : order.guestList) {
    if (!g.firedPds.empty() && !g.isPaid && !g.isWholeTable) open.push_back(&g);
  }
  // Example with named guests A and B open: a tap on A selects the whole table; a tap on B selects
  // B, and a second tap on B selects the whole table.
  if (open.size() == 2 && open.front()->localId == tapped) return whole->localId;
  if (order.guestId == tapped) return whole->localId;
  return tapped;
}

PosOrderModel withSelectedGuestChanged(const PosOrderModel& order, GuestModel::Changes changes) {
  // When guestIndex gives no index, there is no guest to change and the order comes back as it
  // was.
  const auto index = order.guestIndex();
  if (!index) return order;
  std::vector<GuestModel> guests = order.guestList;
  guests[*index] = guests[*index].copyWith(std::move(changes));
  return order.copyWith({.guestList = std::move(guests)});
}

bool holdsTenders(const GuestModel& g) {
  // Cash, card, online and credit count when set at all, even at zero; loyalty and wallet are
  // plain amounts and count only when isDue holds for them.
  return g.cash || g.cardPayment || g.onlinePayment || g.credit || isDue(g.loyalty) || isDue(g.wallet);
}

bool anyGuestPaid(const PosOrderModel& order) {
  return std::ranges::any_of(order.guestList, [](const GuestModel& g) { return g.isPaid; });
}

PosOrderModel sendItemsToWholeTable(const PosOrderModel& order, std::string_view guestId) {
  std::vector<GuestModel> guests = order.guestList;
  auto whole = std::ranges::find_if(guests, [](const GuestModel& g) { return g.isWholeTable; });
  auto from = std::ranges::find_if(guests, [&](const GuestModel& g) { return g.localId == guestId; });
  // whole == from would join the whole table's lines with themselves and then clear them all.
  if (whole == guests.end() || from == guests.end() || whole == from) return order;
  *whole = whole->copyWith({.firedPds = joinProductQtyList(whole->firedPds, from->firedPds)});
  *from = from->copyWith({.firedPds = std::vector<ProductQty>{}});
  // The id is copied before guests is moved from, since whole points into that vector.
  const std::string wholeId = whole->localId;
  return order.copyWith({.guestList = std::move(guests), .guestId = std::optional<std::string>(wholeId)});
}

std::vector<SplitGuestModel> splitShares(int64_t count, TimePoint now) {
  std::vector<SplitGuestModel> shares;
  for (int64_t i = 1; i <= count; ++i)
    shares.push_back(SplitGuestModel::create("Split Guest " + std::to_string(i), now));
  return shares;
}

// Not rounded to cents: a balance of 100 over 3 shares gives 33.333….
double splitShareAmount(double balance, std::size_t shares) {
  return shares == 0 ? 0 : balance / static_cast<double>(shares);
}

std::vector<OtherChargeModel> toggledCharges(const std::vector<OtherChargeModel>& current,
                                             const OtherChargeModel& charge) {
  const bool applied = std::ranges::any_of(current, [&](const OtherChargeModel& c) { return c.id == charge.id; });
  std::vector<OtherChargeModel> out;
  if (applied) {
    for (const auto& c : current) {
      if (c.id != charge.id) out.push_back(c);
    }
    return out;
  }
  // Taking charge C on [A, B, A] gives [C, A, B]: the check against out keeps the first entry of
  // each id. Taking off A from [A, B, A] gives [B].
  out.push_back(charge);
  for (const auto& c : current) {
    if (std::ranges::none_of(out, [&](const OtherChargeModel& kept) { return kept.id == c.id; })) out.push_back(c);
  }
  return out;
}

bool hasCharge(const PosOrderModel& order, std::string_view chargeId) {
  return std::ranges::any_of(order.otherCharges, [&](const OtherChargeModel& c) { return c.id == chargeId; });
}

bool isSettled(const PosOrderModel& order) {
  // A paid whole-table guest settles the order even while other guests still hold unpaid fired
  // lines.
  if (const GuestModel* whole = wholeTableGuest(order); whole != nullptr && whole->isPaid) return true;
  bool anyFired = false;
  for (const GuestModel& g : order.guestList) {
    if (g.firedPds.empty()) continue;
    anyFired = true;
    if (!g.isPaid) return false;
  }
  return anyFired;
}

PosOrderModel completeSelectedGuest(const PosOrderModel& order) {
  if (order.guest() == nullptr) return order;
  PosOrderModel next = withSelectedGuestChanged(order, {.isPaid = true});
  // Only a change from unpaid to paid is made; while other guests are unpaid the order stays open.
  if (!next.isPaid && isSettled(next)) next = next.copyWith({.isPaid = true});
  return next;
}

namespace {

std::string textAt(const json::object& map, std::string_view key) {
  const auto* v = map.if_contains(key);
  // A missing key or a value of another type reads as "", so the status checks below simply fail.
  return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// A JSON number may be stored as double, int64 or uint64; any other type, a numeric string
// included, reads 0.
double numberAt(const json::object& map, std::string_view key) {
  const auto* v = map.if_contains(key);
  if (v == nullptr) return 0;
  if (v->is_double()) return v->get_double();
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return 0;
}

}  // namespace

std::string appOrderPayLabel(const json::object& appOrder) {
  const std::string status = textAt(appOrder, "order_payment_status");
  const std::string amount = numToAmount(numberAt(appOrder, "order_grand_total"));
  // The status is checked before the payment type, so "success" shows PAID even when the type is
  // "cash".
  if (status == "cash") return "COD " + amount;
  if (status == "success") return "PAID " + amount;
  // Cash on delivery is told by the payment type; its status stays "pending" until it is paid.
  if (textAt(appOrder, "order_payment_type") == "cash") return "COD " + amount;
  return "PAY  " + amount;
}

}  // namespace kelvora
