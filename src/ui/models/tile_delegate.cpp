/*
 * Paints each list row as a rounded card with an optional colour band, a corner badge pill, a
 * title and a subtitle, all read from the list roles of the row's index. sizeHint gives tiles
 * their fixed size and lets a line with no set width span the view. fontsFor keeps one set of
 * derived fonts and metrics in fonts_, rebuilt only when the view font changes, and paintCount_
 * counts every paint call.
 */
#include "ui/models/tile_delegate.h"

#include <QAbstractItemView>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "ui/models/list_roles.h"

namespace kelvora {

namespace {

// Pixel sizes: the band's thickness, the inner padding (also the badge's side padding), the card's
// corner radius and the space between cards.
constexpr int kBand = 6;
constexpr int kPad = 8;
constexpr int kRadius = 8;
constexpr int kGap = 6;  // between tiles, so that cards stand apart

}  // namespace

// A tile defaults to 168x96; a line defaults to width 0, which sizeHint reads as "span the view",
// and height 56.
TileDelegate::TileDelegate(Shape shape, QObject* parent)
    : QStyledItemDelegate(parent), shape_(shape), tileSize_(shape == Shape::Tile ? QSize(168, 96) : QSize(0, 56)) {}

const TileDelegate::Fonts& TileDelegate::fontsFor(const QFont& base) const {
  // The cache is rebuilt when empty or when the view font differs, so a font change re-derives all
  // four fonts and their metrics at once.
  if (!fonts_ || fonts_->base != base) {
    QFont title = base;
    title.setBold(true);
    QFont subtitle = base;
    // Subtitle is 85% of the base size (12pt gives 10.2pt); a pixel-sized base font reports a
    // point size of -1, so it falls back to 9pt.
    subtitle.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.85 : 9);
    QFont badge = subtitle;
    badge.setBold(true);
    fonts_.emplace(
        Fonts{base, title, subtitle, badge, QFontMetrics(title), QFontMetrics(subtitle), QFontMetrics(badge)});
  }
  return *fonts_;
}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  if (shape_ == Shape::Line) {
    // A line without a set width spans the view.
    int width = tileSize_.width();
    // Uses the owning view's viewport width, or the cell rect's width when the widget is not a
    // QAbstractItemView.
    if (width <= 0) {
      const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
      width = view != nullptr ? view->viewport()->width() : option.rect.width();
    }
    return {width, tileSize_.height()};
  }
  return tileSize_;
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Counted before the empty-card check, so cells too small to paint still count.
  ++paintCount_;
  const Fonts& f = fontsFor(option.font);
  // Each side shrinks by kGap/2 = 3, so neighbouring cards end up 6 px apart: a 168x96 cell gives
  // a 162x90 card.
  const QRect card = option.rect.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
  if (card.width() <= 0 || card.height() <= 0) return;

  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette& palette = option.palette;
  // Save and restore around the whole paint so the pen, brush, font and render hint do not carry
  // over to the next row.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);

  QPainterPath outline;
  outline.addRoundedRect(QRectF(card), kRadius, kRadius);
  // lighter(185) brightens the highlight by 85% so selected cards stay readable against
  // Text-coloured titles.
  painter->fillPath(outline,
                    selected ? palette.color(QPalette::Highlight).lighter(185) : palette.color(QPalette::Base));
  painter->setPen(QPen(palette.color(QPalette::Mid), 1));
  painter->drawPath(outline);

  // The band runs across the top of a tile and down the left of a line.
  QRect content = card.adjusted(kPad, kPad, -kPad, -kPad);
  const QVariant band = index.data(BandColorRole);
  // Only a valid QVariant paints a band, so a screen answering the empty QVariant gets none and
  // keeps the full content area.
  if (band.isValid()) {
    painter->save();
    // Clipping to the rounded outline lets the band's square rectangle follow the card's corners.
    painter->setClipPath(outline);
    if (shape_ == Shape::Tile) {
      painter->fillRect(QRect(card.left(), card.top(), card.width(), kBand), band.value<QColor>());
      content.setTop(content.top() + kBand);
    } else {
      painter->fillRect(QRect(card.left(), card.top(), kBand, card.height()), band.value<QColor>());
      content.setLeft(content.left() + kBand);
    }
    painter->restore();
  }

  const QString badge = index.data(BadgeRole).toString();
  int badgeWidth = 0;
  if (!badge.isEmpty()) {
    // The badge is cut to half the content width so the title always keeps at least the other
    // half.
    const QString shown = f.badgeMetrics.elidedText(badge, Qt::ElideRight, content.width() / 2);
    // Pill width is the shown text's advance plus 2*kPad: 20 px of text gives a 36 px pill, set
    // flush right at the content's top.
    badgeWidth = f.badgeMetrics.horizontalAdvance(shown) + 2 * kPad;
    const QRect pill(content.right() - badgeWidth + 1, content.top(), badgeWidth, f.badgeMetrics.height() + 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.color(QPalette::Highlight));
    painter->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
    painter->setFont(f.badge);
    painter->setPen(palette.color(QPalette::HighlightedText));
    painter->drawText(pill, Qt::AlignCenter, shown);
    // Four more pixels are reserved beyond the pill so the title stops short of it.
    badgeWidth += kPad / 2;
  }

  const QString title = index.data(TitleRole).toString();
  const QString subtitle = index.data(SubtitleRole).toString();
  painter->setPen(palette.color(QPalette::Text));
  painter->setFont(f.title);
  // The title takes one line at the content's top and yields the badge's reserved width; the
  // subtitle below it uses the full content width.
  const QRect titleRect(content.left(), content.top(), content.width() - badgeWidth, f.titleMetrics.height());
  painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                    f.titleMetrics.elidedText(title, Qt::ElideRight, titleRect.width()));
  if (!subtitle.isEmpty()) {
    painter->setFont(f.subtitle);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    const QRect subRect(content.left(), titleRect.bottom() + 4, content.width(), f.subtitleMetrics.height());
    painter->drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                      f.subtitleMetrics.elidedText(subtitle, Qt::ElideRight, subRect.width()));
  }
  painter->restore();
}

}  // namespace kelvora
