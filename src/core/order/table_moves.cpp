#include "core/order/table_moves.h"

#include <algorithm>
#include <set>

#include "core/order/kot_building.h"
#include "core/order/payment_rules.h"
#include "core/order/product_qty_merge.h"

namespace kelvora {

namespace {

constexpr const char* kLocked = "Please unlock modify order and try again";

bool hasTenders(const GuestModel& g) {
  return g.cash || g.loyalty != 0 || g.wallet != 0 || g.cardPayment || g.onlinePayment || g.credit;
}

bool holdsAnything(const GuestModel& g) {
  return !g.pds.empty() || !g.firedPds.empty() || hasTenders(g) || g.isPaid;
}

GuestModel* findGuest(std::vector<GuestModel>& guests, std::string_view id) {
  for (auto& g : guests) {
    if (g.localId == id) return &g;
  }
  return nullptr;
}

const GuestModel* findGuest(const std::vector<GuestModel>& guests, std::string_view id) {
  for (const auto& g : guests) {
    if (g.localId == id) return &g;
  }
  return nullptr;
}

bool kotIsEmpty(const KotModel& kot) {
  return kot.pds.empty() && std::ranges::all_of(kot.guestList, [](const GuestModel& g) { return g.pds.empty(); });
}

// KOTs of both lists, oldest first; of two printed at the same moment, those of `first` come first.
std::vector<KotModel> mergedKots(const std::vector<KotModel>& first, const std::vector<KotModel>& second) {
  std::vector<KotModel> out = first;
  out.insert(out.end(), second.begin(), second.end());
  std::ranges::stable_sort(out, [](const KotModel& a, const KotModel& b) { return a.createdAt < b.createdAt; });
  return out;
}

std::optional<TimePoint> later(std::optional<TimePoint> a, std::optional<TimePoint> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

// The place of `into` where KOT `like` (same name, same firing time) is kept; appended when missing.
KotModel& kotLike(std::vector<KotModel>& kots, const KotModel& like, TimePoint now) {
  for (auto& k : kots) {
    if (k.name == like.name && k.createdAt == like.createdAt) return k;
  }
  KotModel copy = KotModel::create(like.name, {}, {}, now);
  copy.createdAt = like.createdAt;
  copy.isComplete = like.isComplete;
  auto at = std::ranges::upper_bound(kots, like.createdAt, {}, &KotModel::createdAt);
  return *kots.insert(at, std::move(copy));
}

// Adds `records` to the copy of guest `guest` in `kot`, making the copy when the KOT has none.
void addRecords(KotModel& kot, const GuestModel& guest, std::vector<ProductQty> records) {
  if (records.empty()) return;
  if (GuestModel* copy = findGuest(kot.guestList, guest.localId)) {
    copy->pds.insert(copy->pds.end(), records.begin(), records.end());
    return;
  }
  GuestModel copy = guest;
  copy.pds = std::move(records);
  copy.firedPds.clear();
  kot.guestList.push_back(std::move(copy));
}

std::optional<std::string> bothOpen(const PosOrderModel& a, const PosOrderModel& b) {
  if (a.isPaid || b.isPaid) return "A paid order cannot be changed";
  if (a.appOrder || b.appOrder) return "An app order is locked and cannot be changed here";
  if (!a.modify || !b.modify) return kLocked;
  return std::nullopt;
}

// Once a guest has paid its share, lines coming or going would change the shares of the order-wide amounts
// that the guest's bill was computed with (as adding items would).
std::optional<std::string> sharesSettled(const PosOrderModel& a, const PosOrderModel& b) {
  if (anyGuestPaid(a) || anyGuestPaid(b))
    return "A guest has already paid a share of this bill: its lines can no longer move";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> changeRefusal(const PosOrderModel& order) {
  return bothOpen(order, order);
}

std::optional<std::string> moveRefusal(const PosOrderModel& order) {
  if (order.orderType != OrderType::DINE_IN) return "Only a dine-in order can move to another table";
  return std::nullopt;
}

std::optional<std::string> combineRefusal(const PosOrderModel& into, const PosOrderModel& from) {
  if (into.localId == from.localId) return "Choose another table to combine with";
  if (into.orderType != OrderType::DINE_IN || from.orderType != OrderType::DINE_IN)
    return "Only dine-in orders can be combined";
  if (auto refused = bothOpen(into, from)) return refused;
  return sharesSettled(into, from);
}

namespace {

void holdCourse(PosOrderModel& order, CourseType course) {
  if (!isCourseHeld(order, course)) order.heldCourses.push_back(course);
}

}  // namespace

PosOrderModel combinedOrder(const PosOrderModel& into, const PosOrderModel& from, std::string_view fromPlace) {
  PosOrderModel out = into;
  // The table keeps one whole-table guest: the other's, when it holds anything, becomes a named guest,
  // in the KOTs too, so that no screen or bill finds two.
  std::set<std::string> leftBehind;
  auto asGuest = [&](GuestModel g) {
    if (g.isWholeTable) {
      g.isWholeTable = false;
      g.name = std::string(fromPlace);
    }
    return g;
  };
  for (const auto& g : from.guestList) {
    if (g.isWholeTable && !holdsAnything(g)) {
      leftBehind.insert(g.localId);
      continue;
    }
    out.guestList.push_back(asGuest(g));
  }
  std::vector<KotModel> kots;
  kots.reserve(from.kotList.size());
  for (const auto& k : from.kotList) {
    KotModel moved = k;
    moved.guestList.clear();
    for (const auto& g : k.guestList) {
      if (leftBehind.contains(g.localId) && g.pds.empty()) continue;
      moved.guestList.push_back(asGuest(g));
    }
    kots.push_back(std::move(moved));
  }
  out.kotList = mergedKots(into.kotList, kots);
  out.pds.insert(out.pds.end(), from.pds.begin(), from.pds.end());
  out.cpds.insert(out.cpds.end(), from.cpds.begin(), from.cpds.end());
  for (const auto& c : from.otherCharges) {
    if (std::ranges::none_of(out.otherCharges, [&](const OtherChargeModel& o) { return o.id == c.id; }))
      out.otherCharges.push_back(c);
  }
  if (!out.discount) out.discount = from.discount;
  // A course held on either table stays held: its lines wait for their own firing, not the next Fire All.
  for (CourseType c : from.heldCourses) holdCourse(out, c);
  out.splitGuestList.insert(out.splitGuestList.end(), from.splitGuestList.begin(), from.splitGuestList.end());
  out.kotTime = later(into.kotTime, from.kotTime);
  out.printBillTime = std::nullopt;  // the bill printed before no longer holds
  return out;
}

std::optional<std::string> transferRefusal(const PosOrderModel& from, const PosOrderModel& into,
                                           const TransferChoice& choice) {
  if (from.localId == into.localId) return "Choose another order or a free table";
  if (auto refused = bothOpen(from, into)) return refused;
  if (choice.empty()) return "Choose the guests or lines to transfer";
  auto paid = [&](const std::string& guestId) -> std::optional<std::string> {
    const GuestModel* g = findGuest(from.guestList, guestId);
    if (!g) return "The chosen guest is no longer on this order";
    if (g->isPaid) return "Paid lines cannot be transferred";
    return std::nullopt;
  };
  for (const auto& id : choice.guestIds) {
    if (auto refused = paid(id)) return refused;
  }
  for (const auto& [guestId, lineId] : choice.lines) {
    if (auto refused = paid(guestId)) return refused;
    const GuestModel* g = findGuest(from.guestList, guestId);
    auto has = [&](const std::vector<ProductQty>& lines) {
      return std::ranges::any_of(lines, [&](const ProductQty& l) { return l.id == lineId; });
    };
    if (!has(g->pds) && !has(g->firedPds)) return "The chosen line is no longer on this order";
  }
  return sharesSettled(from, into);
}

std::optional<TransferredOrders> transferLines(const PosOrderModel& fromOrder, const PosOrderModel& intoOrder,
                                               const TransferChoice& choice, TimePoint now) {
  if (transferRefusal(fromOrder, intoOrder, choice)) return std::nullopt;
  PosOrderModel from = fromOrder;
  PosOrderModel into = intoOrder;

  // A whole-table guest stays with its table: choosing it hands over all of its lines.
  std::vector<std::string> guests;
  std::vector<std::pair<std::string, std::string>> lines = choice.lines;
  for (const auto& id : choice.guestIds) {
    const GuestModel* g = findGuest(from.guestList, id);
    if (g->isWholeTable) {
      for (const auto& l : g->pds) lines.emplace_back(id, l.id);
      for (const auto& l : g->firedPds) lines.emplace_back(id, l.id);
    } else if (std::ranges::find(guests, id) == guests.end()) {
      guests.push_back(id);
    }
  }
  std::erase_if(lines, [&](const auto& l) { return std::ranges::find(guests, l.first) != guests.end(); });

  // Unfired lines of a held course stay held where they go.
  const auto keepHeld = [&](const ProductQty& unfired) {
    if (isCourseHeld(fromOrder, unfired.course)) holdCourse(into, unfired.course);
  };

  // Whole guests: the guest and its copies in every KOT.
  for (const auto& id : guests) {
    auto it = std::ranges::find(from.guestList, id, &GuestModel::localId);
    GuestModel guest = *it;
    std::ranges::for_each(guest.pds, keepHeld);
    from.guestList.erase(it);
    for (auto& k : from.kotList) {
      auto copy = std::ranges::find(k.guestList, id, &GuestModel::localId);
      if (copy == k.guestList.end()) continue;
      GuestModel moved = *copy;
      k.guestList.erase(copy);
      if (moved.pds.empty()) continue;
      KotModel& target = kotLike(into.kotList, k, now);
      if (GuestModel* there = findGuest(target.guestList, id))
        there->pds.insert(there->pds.end(), moved.pds.begin(), moved.pds.end());
      else
        target.guestList.push_back(std::move(moved));
    }
    into.guestList.push_back(std::move(guest));
  }

  // Single lines go to the whole-table guest of `into`, made when it has none.
  if (!lines.empty()) {
    GuestModel* receiver = nullptr;
    for (auto& g : into.guestList) {
      if (g.isWholeTable) {
        receiver = &g;
        break;
      }
    }
    if (receiver == nullptr) {
      into.guestList.push_back(GuestModel::create("Guest " + std::to_string(into.guestList.size()), now));
      receiver = &into.guestList.back();
    }
    const std::string receiverId = receiver->localId;
    for (const auto& [guestId, lineId] : lines) {
      GuestModel* giver = findGuest(from.guestList, guestId);
      GuestModel* to = findGuest(into.guestList, receiverId);
      if (auto l = std::ranges::find(giver->pds, lineId, &ProductQty::id); l != giver->pds.end()) {
        keepHeld(*l);
        to->pds.push_back(*l);
        giver->pds.erase(l);
        continue;
      }
      auto l = std::ranges::find(giver->firedPds, lineId, &ProductQty::id);
      if (l == giver->firedPds.end()) continue;  // chosen twice
      const ProductQty line = *l;
      giver->firedPds.erase(l);
      to->firedPds = joinProductQtyList(to->firedPds, {line});
      // The line's records in the KOTs (joined lines are the same line) follow it.
      for (auto& k : from.kotList) {
        GuestModel* copy = findGuest(k.guestList, guestId);
        if (copy == nullptr) continue;
        std::vector<ProductQty> records;
        std::erase_if(copy->pds, [&](const ProductQty& r) {
          if (!isSameFiredLine(r, line)) return false;
          records.push_back(r);
          return true;
        });
        if (records.empty()) continue;
        addRecords(kotLike(into.kotList, k, now), *findGuest(into.guestList, receiverId), std::move(records));
      }
    }
  }

  // A KOT with nothing left on it has gone over whole.
  std::erase_if(from.kotList, kotIsEmpty);
  for (const auto& k : into.kotList) into.kotTime = later(into.kotTime, k.createdAt);
  if (from.kotList.empty()) from.kotTime.reset();
  if (from.guestId && !findGuest(from.guestList, *from.guestId)) {
    from.guestId.reset();
    for (const auto& g : from.guestList) {
      if (g.isWholeTable) from.guestId = g.localId;
    }
  }
  return TransferredOrders{std::move(from), std::move(into)};
}

PosOrderModel entireBillOrder(const PosOrderModel& order) {
  PosOrderModel out = order;
  // One guest standing for the table, not marked whole-table so that paid guests count too.
  GuestModel table =
      order.guestList.empty() ? GuestModel::create(kWholeTableName, order.createdAt) : order.guestList.front();
  table.isWholeTable = false;
  table.pds.clear();
  table.firedPds.clear();
  table.cash.reset();
  table.loyalty = 0;
  table.wallet = 0;
  table.cardPayment.reset();
  table.onlinePayment.reset();
  table.credit.reset();
  table.isPaid = order.isPaid;
  auto join = [](std::string& into, const std::string& more) {
    if (more.empty()) return;
    if (!into.empty()) into += ", ";
    into += more;
  };
  for (const auto& g : order.guestList) {
    table.firedPds.insert(table.firedPds.end(), g.firedPds.begin(), g.firedPds.end());
    if (g.cash) table.cash = table.cash.value_or(0) + *g.cash;
    table.loyalty += g.loyalty;
    table.wallet += g.wallet;
    if (g.cardPayment) {
      if (!table.cardPayment) table.cardPayment = CardPaymentModel{};
      join(table.cardPayment->txnId, g.cardPayment->txnId);
      table.cardPayment->amount += g.cardPayment->amount;
    }
    if (g.onlinePayment) {
      if (!table.onlinePayment) table.onlinePayment = PaymentOnlineModel{};
      join(table.onlinePayment->provider, g.onlinePayment->provider);
      join(table.onlinePayment->txnId, g.onlinePayment->txnId);
      table.onlinePayment->amount += g.onlinePayment->amount;
    }
    if (g.credit) {
      if (!table.credit) table.credit = CreditPaymentModel{g.credit->id, 0, {}};
      join(table.credit->note, g.credit->note);
      table.credit->amount += g.credit->amount;
    }
  }
  out.guestList = {table};
  out.guestId = table.localId;
  return out;
}

namespace {

LineUnits unitsOf(const std::vector<ProductQty>& lines) {
  LineUnits units;
  addLineUnits(units, lines);
  return units;
}
LineUnits unitsOf(const std::vector<KotModel>& kots) {
  LineUnits units;
  for (const auto& k : kots)
    for (const auto& g : k.guestList) addLineUnits(units, g.pds);
  return units;
}

}  // namespace

std::optional<PosOrderModel> guestBillOrder(const PosOrderModel& order, std::string_view guestId) {
  const GuestModel* found = findGuest(order.guestList, guestId);
  if (found == nullptr) return std::nullopt;
  GuestModel guest = *found;
  // Billed for its own lines only, paid or not. The other guests stay on the bill's order, unbilled, so that
  // it carries its share of the order-wide flat amounts as the payment page does; it comes first, as the
  // bill names the first guest.
  guest.isWholeTable = false;
  PosOrderModel out = order;
  out.guestList = {guest};
  for (const auto& g : order.guestList) {
    if (g.localId != guest.localId) out.guestList.push_back(g);
  }
  out.guestId = guest.localId;
  out.isPaid = guest.isPaid;
  out.splitGuestList.clear();
  out.pds.clear();
  out.kotList.clear();
  for (const auto& k : order.kotList) {
    const GuestModel* copy = findGuest(k.guestList, guestId);
    if (copy == nullptr || copy->pds.empty()) continue;
    KotModel mine = k;
    mine.pds.clear();
    mine.guestList = {*copy};
    out.kotList.push_back(std::move(mine));
  }
  // The item table lists the guest's lines as the tickets carried them. Lines sent to another guest (to
  // the whole table) since then make the tickets disagree with what the guest pays for: the bill then lists
  // the billed lines themselves, under every ticket that carried one of them.
  if (const auto billed = unitsOf(guest.firedPds); unitsOf(out.kotList) != billed) {
    std::vector<KotModel> carried;
    for (const auto& k : order.kotList) {
      const bool carries = std::ranges::any_of(k.guestList, [&](const GuestModel& copy) {
        return std::ranges::any_of(copy.pds, [&](const ProductQty& l) { return billed.contains(lineUnitKey(l)); });
      });
      if (!carries) continue;
      KotModel named = k;
      named.pds.clear();
      named.guestList.clear();
      carried.push_back(std::move(named));
    }
    if (carried.empty()) carried.push_back(KotModel{});
    GuestModel lines = guest;
    lines.pds = guest.firedPds;
    carried.front().guestList = {lines};
    out.kotList = std::move(carried);
  }
  return out;
}

std::vector<std::string> guestsWithBills(const PosOrderModel& order) {
  std::vector<std::string> out;
  for (const auto& g : order.guestList) {
    if (!g.firedPds.empty()) out.push_back(g.localId);
  }
  return out;
}

}  // namespace kelvora
