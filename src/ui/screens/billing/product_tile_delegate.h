#pragma once

#include <QCache>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>

#include "core/models/product_model.h"

namespace kelvora {

class ImageCache;

// Paints a product tile (ProductTile): the cover picture (or the placeholder plate while it loads or
// when there is none), the name on one line, the price of a single-variant product, and the veg bar.
// Pictures come from the bounded image cache, fetched and decoded off the UI thread; the tile scaled to
// size is kept too, so that scrolling does not scale the same picture again.
class ProductTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kTileWidth = 150;
  static constexpr int kTileHeight = 110;
  static constexpr int kGap = 10;
  using ProductAt = std::function<const ProductModel*(const QModelIndex& index)>;

  ProductTileDelegate(ProductAt productAt, ImageCache* images, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The placeholder picture (a plate), drawn once per size.
  static QPixmap placeholder(QSize size);
  // Tiles painted so far (a benchmark figure).
  long long paintCount() const { return paintCount_; }

 private:
  ProductAt productAt_;
  ImageCache* images_;
  mutable QCache<QString, QPixmap> scaled_{400};
  QSet<QString> failed_;  // not asked for again while this grid lives: an unreachable host is not hammered
  mutable long long paintCount_ = 0;
};

}  // namespace kelvora
