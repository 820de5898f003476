#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QStyledItemDelegate>

#include <optional>

namespace kelvora {

// Paints one row of a list as a tile (QListView in icon mode) or a card line (list mode): a colour
// band, the title, a subtitle and a badge, from the roles of list_roles.h. Nothing is a widget, so a
// list of 20,000 rows costs only the tiles on screen. Fonts and metrics are worked out once per view
// font, not per paint.
class TileDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum class Shape { Tile, Line };

  explicit TileDelegate(Shape shape, QObject* parent = nullptr);

  void setTileSize(QSize size) { tileSize_ = size; }
  QSize tileSize() const { return tileSize_; }
  Shape shape() const { return shape_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Rows painted so far: what a change costs on screen (a benchmark and test figure).
  long long paintCount() const { return paintCount_; }
  void resetPaintCount() { paintCount_ = 0; }

 private:
  struct Fonts {
    QFont base;
    QFont title;
    QFont subtitle;
    QFont badge;
    QFontMetrics titleMetrics;
    QFontMetrics subtitleMetrics;
    QFontMetrics badgeMetrics;
  };
  const Fonts& fontsFor(const QFont& base) const;

  Shape shape_;
  QSize tileSize_;
  mutable std::optional<Fonts> fonts_;
  mutable long long paintCount_ = 0;
};

}  // namespace kelvora
