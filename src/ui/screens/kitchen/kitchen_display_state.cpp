/*
 * Derives the kitchen display's tiles from the stored orders and carries out taps on them. tiles_
 * watches the order list and builds each order's tiles through shownTilesOf. That method filters
 * by the "Completed KOD" switch and marks tiles whose KOT is being completed; tiles are compared
 * by value, not by pointer. A line switch writes the next kitchen state through setKotLineState.
 * "Food Ready" asks first, then tracks bumpKot while the KOT id sits in bumping_. Any failure
 * comes back as a toast.
 */
#include "ui/screens/kitchen/kitchen_display_state.h"

#include <QPointer>

#include "core/order/kitchen_rules.h"
#include "services/kitchen_actions.h"
#include "services/order_service.h"
#include "services/service_registry.h"

namespace kelvora {

namespace {

QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A variant follows after a bar: 2, "Paneer Tikka" and "Regular" give "2 X Paneer Tikka |
// Regular".
KitchenTileLine tileLine(const ProductQty& line, bool switchable) {
  std::string text = std::to_string(line.quantity) + " X " + line.productName;
  if (!line.variantName.empty()) text += " | " + line.variantName;
  return {line.id, fromStd(text), line.kotProcessType, switchable};
}

}  // namespace

KitchenDisplayState::KitchenDisplayState(ServiceRegistry& services, KitchenDisplayHooks hooks, QObject* parent)
    : QObject(parent),
      services_(services),
      hooks_(std::move(hooks)),
      tiles_(
          services.get<OrderService>().orderList.view(),
          [this](const PosOrderModel& order) { return shownTilesOf(order); },
          [](const KitchenTilePtr& a, const KitchenTilePtr& b) { return *a == *b; }) {}

std::vector<KitchenTilePtr> KitchenDisplayState::tilesOf(const PosOrderModel& order) {
  std::vector<KitchenTilePtr> out;
  for (const auto& kot : order.kotList) {
    auto tile = std::make_shared<KitchenTile>();
    tile->orderId = order.localId;
    tile->kotId = kot.localId;
    tile->name = fromStd(kot.name);
    tile->caption = fromStd(kot.name) + QStringLiteral(" · #") + fromStd(order.countId);
    // Order-level lines come first and get no switch; each guest's lines follow with one.
    for (const auto& line : kot.pds) tile->lines.push_back(tileLine(line, false));
    for (const auto& guest : kot.guestList) {
      for (const auto& line : guest.pds) tile->lines.push_back(tileLine(line, true));
    }
    tile->complete = kot.isComplete;
    // `done` comes from isOpenKot rather than from isComplete, so the two flags can differ.
    tile->done = !isOpenKot(order, kot);
    out.push_back(std::move(tile));
  }
  return out;
}

std::vector<KitchenTilePtr> KitchenDisplayState::shownTilesOf(const PosOrderModel& order) const {
  std::vector<KitchenTilePtr> out;
  for (auto& tile : tilesOf(order)) {
    // With the switch on only done tiles pass, and with it off only open ones.
    if (tile->done != showCompleted_) continue;
    if (bumping_.contains(tile->kotId)) {
      // The tiles point to const, so the bumping mark goes on a copy rather than on the tile that
      // tilesOf built.
      auto busy = std::make_shared<KitchenTile>(*tile);
      busy->bumping = true;
      tile = std::move(busy);
    }
    out.push_back(std::move(tile));
  }
  return out;
}

KitchenTilePtr KitchenDisplayState::tile(const std::string& kotId) const {
  for (const auto& t : tiles()) {
    if (t->kotId == kotId) return t;
  }
  return nullptr;
}

void KitchenDisplayState::setShowCompleted(bool on) {
  if (on == showCompleted_) return;
  showCompleted_ = on;
  // The tiles are rebuilt so that the new filter takes effect.
  tiles_.rebuild();
  Q_EMIT showCompletedChanged(on);
}

void KitchenDisplayState::say(const std::string& text) {
  if (!text.empty() && hooks_.toast) hooks_.toast(fromStd(text));
}

void KitchenDisplayState::tapControl(const std::string& kotId, TileControl control, int line) {
  // The tile is looked up among those shown, so a tap on a tile that has since left the board does
  // nothing.
  const KitchenTilePtr shown = tile(kotId);
  if (!shown) return;
  switch (control) {
    case TileControl::Delivery:
      return;  // who delivers is not recorded on orders or KOTs
    case TileControl::FoodReady:
      return bump(*shown);
    case TileControl::LineSwitch:
      return switchLine(*shown, line);
  }
}

void KitchenDisplayState::switchLine(const KitchenTile& tile, int line) {
  // Rows out of range and order-level rows are ignored.
  if (line < 0 || line >= static_cast<int>(tile.lines.size())) return;
  const KitchenTileLine& row = tile.lines[static_cast<std::size_t>(line)];
  if (!row.switchable) return;
  if (tile.done) return say(tile.name.toStdString() + " is completed; its lines stay as they are");
  if (tile.bumping) return;  // the KOT is being completed
  // The switch is on for a READY line; turned off, the line goes back to COOKING, as the KOT screen allows.
  const KotProcessType next = row.state == KotProcessType::READY ? KotProcessType::COOKING : KotProcessType::READY;
  auto done = setKotLineState(services_.get<OrderService>(), tile.orderId, tile.kotId, row.id, next);
  // An error from setKotLineState becomes a toast.
  if (!done) say(done.error());
}

// bumping_ holds the KOTs being completed; refreshing their order rebuilds its tiles, so the "Food
// Ready" label changes at once.
void KitchenDisplayState::setBumping(const KitchenTile& tile, bool bumping) {
  if (bumping) {
    bumping_.insert(tile.kotId);
  } else {
    bumping_.erase(tile.kotId);
  }
  tiles_.refreshOrder(tile.orderId);
}

void KitchenDisplayState::bump(const KitchenTile& tile) {
  if (tile.done) return say(tile.name.toStdString() + " is already completed");
  if (isBumping(tile.kotId)) return;  // the report is out; a second tap starts nothing
  // Without a confirm hook, "Food Ready" does nothing.
  if (!hooks_.confirm) return;
  QPointer<KitchenDisplayState> self(this);
  // The tile is copied because the caller's reference need not outlive the confirmation.
  const KitchenTile asked = tile;
  hooks_.confirm(QStringLiteral("Do you went to complete ") + tile.name + QStringLiteral("?"), [self, asked] {
    // Checks again once the question is answered: the state may be gone, or another confirmation
    // may already have started the same KOT.
    if (!self || self->isBumping(asked.kotId)) return;
    self->setBumping(asked, true);
    // The mark is set before the call and cleared in its continuation whatever the result; an
    // error becomes a toast, and so does a note that comes with a success.
    self->futures_.track(bumpKot(self->services_.get<OrderService>(), asked.orderId, asked.kotId))
        .then(self.data(), [self, asked](const KotCompletion& done) {
          if (!self) return;
          self->setBumping(asked, false);
          if (!done) return self->say(done.error());
          if (!done->note.empty()) self->say(done->note);
        });
  });
}

}  // namespace kelvora
