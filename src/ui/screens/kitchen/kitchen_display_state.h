#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "core/models/pos_order_model.h"
#include "ui/screens/kitchen/order_rows.h"

namespace kelvora {

class ServiceRegistry;

// One tile of the kitchen display: a KOT with its order-level lines ("Paneer Tikka | Regular").
struct KitchenTile {
  std::string orderId;
  std::string kotId;
  QString caption;  // "KOT 3 · #S12", so that a tile can be told from the next
  std::vector<QString> lines;
  bool complete = false;
  bool operator==(const KitchenTile&) const = default;
};
using KitchenTilePtr = std::shared_ptr<const KitchenTile>;

// The kitchen display without a widget: a tile for every KOT of the orders on the terminal, complete
// ones included. Its controls ("Completed KOD", "Delivery", "Food Ready", the line switches) are
// hooks with no action in this system yet: the switch only shows its own position.
class KitchenDisplayState : public QObject {
  Q_OBJECT
 public:
  enum class TileControl { Delivery, FoodReady, LineSwitch };

  explicit KitchenDisplayState(ServiceRegistry& services, QObject* parent = nullptr);

  const ObservableList<KitchenTilePtr>& tiles() const { return tiles_.rows(); }
  static std::vector<KitchenTilePtr> tilesOf(const PosOrderModel& order);

  bool showCompleted() const { return showCompleted_; }
  // The "Completed KOD" switch: changes the switch, not the tiles.
  void setShowCompleted(bool on);
  // A control of a tile; `line` is the row of a line switch.
  void tapControl(const std::string& kotId, TileControl control, int line = -1);

 Q_SIGNALS:
  void showCompletedChanged(bool on);

 private:
  OrderRows<KitchenTilePtr> tiles_;
  bool showCompleted_ = false;
};

}  // namespace kelvora

Q_DECLARE_METATYPE(kelvora::KitchenTilePtr)
