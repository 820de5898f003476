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

// Paints a kitchen display tile (250 x 200): the KOT's caption, "Delivery" (selected) and "Food Ready"
// side by side, and a row per order-level line with its switch, shown on. Says which control a point
// is on.
class KitchenTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr QSize kTile{250, 200};
  static constexpr int kGap = 10;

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

// "/kitchen-display": a board of every KOT as tiles, wrapped across rows. It only displays; its
// controls have no effect yet (see KitchenDisplayState).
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
