/*
 * Paints the tiles of a product grid. For each index the productAt callback supplies the product;
 * the tile is a rounded white card clipped to its corners, showing the cover picture or a plate
 * placeholder, the name, an optional price and a veg or non-veg bar. Pictures come from
 * ImageCache::find, and copies scaled to tile size are kept in scaled_ by URL. URLs the cache
 * reports as failed go into failed_ and are not looked up again. sizeHint gives every cell the
 * same size: the tile plus the gap.
 */
#include "ui/screens/billing/product_tile_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "core/order/billing_rules.h"
#include "core/order/money.h"
#include "core/text_case.h"
#include "printing/image_cache.h"
#include "ui/common/theme.h"

namespace kelvora {

namespace {

constexpr QRgb kVeg = 0xFF388E3C;
constexpr QRgb kNonVeg = 0xFFD32F2F;
constexpr int kTextHeight = 44;

QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Example: "  Tea \n" gives "Tea"; text made only of whitespace gives an empty string.
std::string trimmedText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

ProductTileDelegate::ProductTileDelegate(ProductAt productAt, ImageCache* images, QObject* parent)
    : QStyledItemDelegate(parent), productAt_(std::move(productAt)), images_(images) {
  if (images_ != nullptr) {
    // With no cache nothing is connected, and tiles show the placeholder.
    connect(images_, &ImageCache::failed, this, [this](const QString& url, const QString&) { failed_.insert(url); });
  }
}

QPixmap ProductTileDelegate::placeholder(QSize size) {
  // A function-local static, shared by all delegates; it holds at most eight sizes.
  static QCache<QString, QPixmap> cache(8);
  const QString key = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
  if (auto* hit = cache.object(key)) return *hit;
  QPixmap pm(size);
  pm.fill(QColor(0xFFF1E9DD));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  // Example: a 150x66 picture gives r = 0.36 * 66 = 23.76; the two side strokes stand 1.35 * r
  // from the centre.
  const double r = std::min(size.width(), size.height()) * 0.36;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFFFFFFFF));
  p.drawEllipse(c, r, r);
  p.setBrush(QColor(0xFFE8DCCB));
  p.drawEllipse(c, r * 0.66, r * 0.66);
  p.setPen(QPen(QColor(0xFFB0A090), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(c.x() - r * 1.35, c.y() - r * 0.6), QPointF(c.x() - r * 1.35, c.y() + r * 0.7));
  p.drawLine(QPointF(c.x() + r * 1.35, c.y() - r * 0.6), QPointF(c.x() + r * 1.35, c.y() + r * 0.7));
  p.end();
  // The cache owns the heap copy; the caller gets its own value.
  cache.insert(key, new QPixmap(pm));
  return pm;
}

void ProductTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Without a callback or a product nothing is drawn, and paintCount_ is not increased.
  const ProductModel* product = productAt_ ? productAt_(index) : nullptr;
  if (product == nullptr) return;
  ++paintCount_;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // Offsetting by half the gap splits the gap evenly between neighbours. The picture area is
  // 150x66, since 110 - 44 = 66.
  const QRect tile(option.rect.left() + kGap / 2, option.rect.top() + kGap / 2, kTileWidth, kTileHeight);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(tile), 8, 8);
  p->fillPath(clip, Qt::white);
  p->setClipPath(clip);
  const QRect picture(tile.left(), tile.top(), tile.width(), tile.height() - kTextHeight);
  QPixmap shown;
  if (product->coverImage && images_ != nullptr) {
    const QString url = fromStd(*product->coverImage);
    // Lookup order: the scaled cache, then a skip for failed URLs, then find. When find has
    // nothing yet, this paint shows the placeholder and the next paint asks again.
    if (auto* hit = scaled_.object(url)) {
      shown = *hit;
    } else if (!failed_.contains(url)) {
      if (auto image = images_->find(*product->coverImage)) {
        auto* pm = new QPixmap(QPixmap::fromImage(
            image->scaled(picture.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
        shown = *pm;
        // shown is copied before the insert, because from here on the cache owns pm and may evict
        // it.
        scaled_.insert(url, pm);
      }
    }
  }
  if (shown.isNull()) shown = placeholder(picture.size());
  // Centres the crop. Example: an image scaled to 150x100 for a 150x66 area starts its source at y
  // = 17.
  const QRect source((shown.width() - picture.width()) / 2, (shown.height() - picture.height()) / 2, picture.width(),
                     picture.height());
  p->drawPixmap(picture, shown, source);
  p->setClipping(false);

  const QRect text(tile.left() + 8, picture.bottom() + 2, tile.width() - 16, kTextHeight - 6);
  const auto price = tilePrice(*product);
  QFont nameFont = Theme::font(14, QFont::DemiBold);
  p->setFont(nameFont);
  p->setPen(Qt::black);
  const QString name = fromStd(capitalizeWords(trimmedText(product->itemName)));
  // With a price, the name takes the top half of the text area and the price the bottom half;
  // without one, the name is centred in the full height.
  const QRect nameRect = price ? QRect(text.left(), text.top(), text.width(), text.height() / 2) : text;
  p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, nameRect.width()));
  if (price) {
    p->setFont(Theme::font(14, QFont::Bold));
    p->drawText(QRect(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2),
                Qt::AlignLeft | Qt::AlignVCenter, fromStd(numToAmount(*price)));
  }
  // A 2 px bar along the tile's bottom edge, green for veg and red otherwise.
  p->fillRect(QRect(tile.left(), tile.bottom() - 1, tile.width(), 2),
              QColor::fromRgba(product->isVeg ? kVeg : kNonVeg));
  if (option.state & QStyle::State_MouseOver) {
    p->setPen(QPen(Theme::primary(), 1.5));
    p->setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1.5 px outline inside the tile.
    p->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
  p->restore();
}

QSize ProductTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {kTileWidth + kGap, kTileHeight + kGap};
}

}  // namespace kelvora
