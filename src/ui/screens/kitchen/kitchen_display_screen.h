#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

#include "ui/models/list_roles.h"
#include "ui/models/observable_list_model.h"
#include "ui/screens/kitchen/kitchen_display_state.h"
#include "ui/shell/page_context.h"

namespace kelvora {

class Switch;

inline constexpr int KitchenTileRole = FirstScreenRole;

// Paints a kitchen display tile (250 wide, 200 high and taller for more lines): the KOT's caption,
// "Delivery" (selected) and "Food Ready" side by side, and a row per line with its kitchen state and a
// switch that is on for a READY line. Says which control a point is on.
class KitchenTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr QSize kTile{250, 200};
  static constexpr int kGap = 10;
  static constexpr int kRow = 44;  // a line row: a finger's height

  // The tile's size for this many line rows.
  static QSize tileSize(int lines);

  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  struct Hit {
    KitchenDisplayState::TileControl control;
    int line = -1;
  };
  static std::optional<Hit> hit(const QRect& itemRect, const QModelIndex& index, const QPoint& point);
  static QRect controlRect(const QRect& itemRect, KitchenDisplayState::TileControl control, int line = -1);
};

// "/kitchen-display": the board of the KOTs the kitchen works on as tiles, wrapped across rows; a
// line's switch marks it ready, "Food Ready" completes the KOT, "Completed KOD" shows the completed
// ones (see KitchenDisplayState).
class KitchenDisplayScreen : public QWidget {
  Q_OBJECT
 public:
  explicit KitchenDisplayScreen(PageContext& context, QWidget* parent = nullptr);

  KitchenDisplayState& state() const { return *state_; }
  QListView* view() const { return view_; }
  Switch* completedSwitch() const { return completed_; }

 private:
  KitchenDisplayState* state_ = nullptr;
  ObservableListModel<KitchenTilePtr>* model_ = nullptr;
  QListView* view_ = nullptr;
  Switch* completed_ = nullptr;
};

}  // namespace kelvora
