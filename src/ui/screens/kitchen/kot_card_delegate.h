#pragma once

#include <QRect>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/date_time.h"
#include "ui/models/list_roles.h"
#include "ui/screens/kitchen/kot_state.h"

namespace kelvora {

// The role under which the KOT screen's model hands its card (a KotCardPtr) to the delegate.
inline constexpr int KotCardRole = FirstScreenRole;

// Where the parts of one KOT card lie, relative to the card's top left corner.
struct KotCardGeometry {
  struct LineRow {
    QRect rect;
    std::size_t course = 0;
    std::size_t line = 0;
  };
  int height = 0;
  QRect header;
  QRect notes;  // empty without notes
  QRect panel;  // the white panel of lines; empty without guest lines
  std::vector<QRect> courseHeads;
  std::vector<LineRow> lines;
  QRect footer;
  QRect age;
  QRect complete;  // empty while the KOT cannot be completed
};

// What a tap on a card hit.
struct KotCardHit {
  enum class Kind { None, Line, Complete };
  Kind kind = Kind::None;
  std::string lineId;
};

// Paints the KOT cards of the KOT screen: 230 wide, blue-grey, the header (type icon, KOT name,
// place, bill number, "Serve by"), the order notes, the lines by course on a white panel with their
// ticket-group bar and kitchen state, the footer with the date and the age, and "COMPLETE". Card
// geometry is worked out once per card (the cards are immutable values) and kept; ages are worked
// out at paint time from `now`, so that the once-a-second refresh repaints only them.
class KotCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kCardWidth = 230;
  static constexpr int kGap = 10;  // between cards
  static constexpr QRgb kCardColour = 0xFF37474F;

  explicit KotCardDelegate(std::function<TimePoint()> now, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  const KotCardGeometry& geometry(const KotCardPtr& card) const;
  // The card's rect inside an item rect.
  static QRect cardRect(const QRect& itemRect, const KotCardGeometry& geometry);
  // The age text's rect inside an item rect.
  QRect ageRect(const QRect& itemRect, const QModelIndex& index) const;
  KotCardHit hit(const QRect& itemRect, const QModelIndex& index, const QPoint& point) const;
  // "5m ago "
  QString ageText(const KotCard& card) const;

  void setAgesOnly(bool agesOnly) { agesOnly_ = agesOnly; }
  // Cards painted whole and age texts painted alone: what a change costs on screen.
  long long cardPaints() const { return cardPaints_; }
  long long agePaints() const { return agePaints_; }
  void resetPaintCounts() { cardPaints_ = agePaints_ = 0; }

 private:
  KotCardGeometry layout(const KotCard& card) const;

  std::function<TimePoint()> now_;
  bool agesOnly_ = false;
  struct Cached {
    std::weak_ptr<const KotCard> card;
    KotCardGeometry geometry;
  };
  mutable std::unordered_map<const KotCard*, Cached> cache_;
  mutable long long cardPaints_ = 0;
  mutable long long agePaints_ = 0;
};

}  // namespace kelvora
