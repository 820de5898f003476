#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/models/kot_process_type.h"
#include "core/models/pos_order_model.h"
#include "services/future_guard.h"
#include "ui/models/confirm_choice.h"
#include "ui/screens/kitchen/order_rows.h"

namespace kelvora {

class ServiceRegistry;

// One line row of a kitchen display tile: "2 X Paneer Tikka | Regular" with its kitchen state.
struct KitchenTileLine {
  std::string id;
  QString text;
  KotProcessType state = KotProcessType::NONE;
  // A guest line, whose state the kitchen sets (the KOT screen's lines); the KOT's order-level lines
  // have no kitchen state and show without a switch.
  bool switchable = true;
  bool operator==(const KitchenTileLine&) const = default;
};

// One tile of the kitchen display: a KOT with its lines, the order-level ones first, then each guest's.
struct KitchenTile {
  std::string orderId;
  std::string kotId;
  QString name;     // "KOT 3"
  QString caption;  // "KOT 3 · #S12", so that a tile can be told from the next
  std::vector<KitchenTileLine> lines;
  bool complete = false;  // the kitchen completed (bumped) it
  bool done = false;      // off the working board: complete, or its order paid
  bool bumping = false;   // "Food Ready" is under way (an app order being reported)
  bool operator==(const KitchenTile&) const = default;
};
using KitchenTilePtr = std::shared_ptr<const KitchenTile>;

// What the kitchen display asks of the window.
struct KitchenDisplayHooks {
  ConfirmChoice confirm;                           // "Do you went to complete KOT 3?"
  std::function<void(const QString& text)> toast;  // what went wrong, in plain words
};

// The kitchen display without a widget: the board of the KOTs the kitchen works on, kept in step with
// the KOT screen through the same stored line states and completion. A line's switch marks it READY
// (or back to COOKING); "Food Ready" bumps the KOT: asked first, every line READY and the KOT completed
// (an app order reported out for delivery first, as the KOT screen's "Complete" does), and it leaves
// the board. "Completed KOD" shows the KOTs that left it instead.
class KitchenDisplayState : public QObject {
  Q_OBJECT
 public:
  enum class TileControl { Delivery, FoodReady, LineSwitch };

  explicit KitchenDisplayState(ServiceRegistry& services, KitchenDisplayHooks hooks = {}, QObject* parent = nullptr);

  // The tiles shown: the open KOTs, or with "Completed KOD" on those that left the board.
  const ObservableList<KitchenTilePtr>& tiles() const { return tiles_.rows(); }
  // Every tile of an order (open and done), before the switch chooses.
  static std::vector<KitchenTilePtr> tilesOf(const PosOrderModel& order);

  bool showCompleted() const { return showCompleted_; }
  // The "Completed KOD" switch.
  void setShowCompleted(bool on);
  // A control of a tile; `line` is the row of a line switch. "Delivery" has no action.
  void tapControl(const std::string& kotId, TileControl control, int line = -1);
  bool isBumping(const std::string& kotId) const { return bumping_.contains(kotId); }

  // The tile of a KOT among those shown, or null.
  KitchenTilePtr tile(const std::string& kotId) const;

 Q_SIGNALS:
  void showCompletedChanged(bool on);

 private:
  std::vector<KitchenTilePtr> shownTilesOf(const PosOrderModel& order) const;
  void switchLine(const KitchenTile& tile, int line);
  void bump(const KitchenTile& tile);
  void setBumping(const KitchenTile& tile, bool bumping);
  void say(const std::string& text);

  ServiceRegistry& services_;
  KitchenDisplayHooks hooks_;
  bool showCompleted_ = false;
  std::set<std::string> bumping_;
  OrderRows<KitchenTilePtr> tiles_;
  FutureGuard futures_;  // last: the completions this state waits on end before the rest of it
};

}  // namespace kelvora

Q_DECLARE_METATYPE(kelvora::KitchenTilePtr)
