#pragma once

#include <QStyledItemDelegate>

#include <functional>

#include "core/date_time.h"

namespace kelvora {

// Paints the home page's tiles without a widget per tile: a card in the status colour with white text.
// Table tiles show "Table N", the age of the linked order and the KOT marker; order tiles show the first
// guest's name, contact number and age; the section's "New Order" tile a large "+". Ages are worked out
// at paint time from `now`, so that the once-a-second refresh only repaints them.
class StatusTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  enum class Kind { Table, Order };
  static constexpr int kGap = 8;  // between tiles

  StatusTileDelegate(Kind kind, std::function<TimePoint()> now, QObject* parent = nullptr);

  QSize tileSize() const;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Where, inside a tile's rect, the age line and the KOT marker are drawn.
  QRect ageRect(const QRect& tileRect) const;
  QRect markerRect(const QRect& tileRect) const;
  // "5m ago ", or empty for a tile without an order.
  QString ageText(const QModelIndex& index) const;

  // While set, a paint draws only the age line over the card colour (the view's once-a-second refresh).
  void setAgesOnly(bool agesOnly) { agesOnly_ = agesOnly; }

  // Tiles painted whole, and age lines painted alone: what a change costs on screen.
  long long tilePaints() const { return tilePaints_; }
  long long agePaints() const { return agePaints_; }
  void resetPaintCounts() { tilePaints_ = agePaints_ = 0; }

 private:
  QRect cardRect(const QRect& tileRect) const;

  Kind kind_;
  std::function<TimePoint()> now_;
  bool agesOnly_ = false;
  mutable long long tilePaints_ = 0;
  mutable long long agePaints_ = 0;
};

}  // namespace kelvora
