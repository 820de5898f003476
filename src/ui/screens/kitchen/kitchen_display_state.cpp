#include "ui/screens/kitchen/kitchen_display_state.h"

#include "services/order_service.h"
#include "services/service_registry.h"

namespace kelvora {

namespace {

QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

KitchenDisplayState::KitchenDisplayState(ServiceRegistry& services, QObject* parent)
    : QObject(parent),
      tiles_(services.get<OrderService>().orderList.view(), &KitchenDisplayState::tilesOf,
             [](const KitchenTilePtr& a, const KitchenTilePtr& b) { return *a == *b; }) {}

std::vector<KitchenTilePtr> KitchenDisplayState::tilesOf(const PosOrderModel& order) {
  std::vector<KitchenTilePtr> out;
  for (const auto& kot : order.kotList) {
    auto tile = std::make_shared<KitchenTile>();
    tile->orderId = order.localId;
    tile->kotId = kot.localId;
    tile->caption = fromStd(kot.name) + QStringLiteral(" · #") + fromStd(order.countId);
    for (const auto& line : kot.pds) tile->lines.push_back(fromStd(line.productName + " | " + line.variantName));
    tile->complete = kot.isComplete;
    out.push_back(std::move(tile));
  }
  return out;
}

void KitchenDisplayState::setShowCompleted(bool on) {
  if (on == showCompleted_) return;
  showCompleted_ = on;
  Q_EMIT showCompletedChanged(on);
}

void KitchenDisplayState::tapControl(const std::string&, TileControl, int) {
  // The board only displays; what its controls should do is not decided yet.
}

}  // namespace kelvora
