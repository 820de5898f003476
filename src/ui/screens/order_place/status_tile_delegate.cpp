/*
 * Paints each home-page tile straight from model roles, so no tile needs a widget of its own.
 * cardRect insets the grid cell by half the gap on every side, and ageRect and markerRect place
 * the age line and the KOT marker inside that card, so TileView can use the same rects to
 * invalidate ages and to hit-test taps. paint() picks one of three layouts: the New Order tile, a
 * table tile or an order tile. It reads the age from AgeFromRole against now_ at paint time. While
 * the view has set agesOnly_, a paint redraws only the age strip, and the two mutable counters
 * record which kind of paint ran.
 */
#include "ui/screens/order_place/status_tile_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "core/table/table_text.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/models/list_roles.h"
#include "ui/screens/order_place/floor_model.h"

namespace kelvora {

namespace {

// Inset of text, the age line and the marker from the card's edges.
constexpr int kPad = 6;
constexpr int kAgeHeight = 20;
constexpr int kMarkerSize = 20;

}  // namespace

StatusTileDelegate::StatusTileDelegate(Kind kind, std::function<TimePoint()> now, QObject* parent)
    : QStyledItemDelegate(parent), kind_(kind), now_(std::move(now)) {}

// The size includes kGap, so the grid cell holds the card plus its share of the gap. For example,
// a table cell is 158 x 108 and cardRect turns it into a 150 x 100 card.
QSize StatusTileDelegate::tileSize() const {
  // The cards are 130 x 90 (tables) and 130 x 95 (orders), drawn a little larger for a finger.
  return kind_ == Kind::Table ? QSize(150 + kGap, 100 + kGap) : QSize(150 + kGap, 110 + kGap);
}

QSize StatusTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return tileSize();
}

// With kGap 8 this takes 4 px off each side, so two neighbouring cards end up exactly kGap apart.
QRect StatusTileDelegate::cardRect(const QRect& tileRect) const {
  return tileRect.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
}

// On a table tile the age line sits 8 px below the card's middle, under the title block. On an
// order tile it rests on the bottom padding: for a card at top 4 and 110 tall, bottom() is 113, so
// the line spans y 87 to 106.
QRect StatusTileDelegate::ageRect(const QRect& tileRect) const {
  const QRect card = cardRect(tileRect);
  if (kind_ == Kind::Table) {
    return QRect(card.left() + kPad, card.top() + card.height() / 2 + 8, card.width() - 2 * kPad, kAgeHeight);
  }
  return QRect(card.left() + kPad, card.bottom() - kPad - kAgeHeight, card.width() - 2 * kPad, kAgeHeight);
}

// The +1 makes up for QRect::bottom() being top + height - 1. With a card bottom of 113, the
// marker spans rows 88 to 107, which leaves exactly kPad rows below it.
QRect StatusTileDelegate::markerRect(const QRect& tileRect) const {
  const QRect card = cardRect(tileRect);
  return QRect(card.left() + kPad, card.bottom() - kPad - kMarkerSize + 1, kMarkerSize, kMarkerSize);
}

// AgeFromRole carries milliseconds as a long long. Any tile without that role, such as the New
// Order tile or a table without an order, gets empty text. The trailing space is part of the
// returned text.
QString StatusTileDelegate::ageText(const QModelIndex& index) const {
  const QVariant from = index.data(AgeFromRole);
  if (!from.isValid()) return {};
  const TimePoint created{std::chrono::milliseconds(from.toLongLong())};
  return QString::fromStdString(shortRelativeAge(created, now_())) + QStringLiteral(" ago ");
}

void StatusTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect card = cardRect(option.rect);
  // A cell narrower or shorter than kGap leaves an empty card, and then nothing is drawn.
  if (card.width() <= 0 || card.height() <= 0) return;
  // The New Order tile always takes the theme's primary colour; every other tile takes its status
  // colour from BandColorRole.
  const QColor colour =
      index.data(NewOrderTileRole).toBool() ? Theme::primary() : index.data(BandColorRole).value<QColor>();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QFont ageFont = Theme::font(14);
  // Filling the age rect with the opaque card colour erases the previous age text. Without it, the
  // old and new text would overlap, because nothing else in the tile is repainted.
  if (agesOnly_) {
    // Only the age line is dirty: cover it with the card colour and write the new age.
    ++agePaints_;
    const QRect age = ageRect(option.rect);
    painter->fillRect(age, colour);
    painter->setPen(Qt::white);
    painter->setFont(ageFont);
    painter->drawText(age, Qt::AlignCenter,
                      QFontMetrics(ageFont).elidedText(ageText(index), Qt::ElideRight, age.width()));
    painter->restore();
    return;
  }
  ++tilePaints_;
  QPainterPath path;
  path.addRoundedRect(card, Theme::kCardRadius * 2, Theme::kCardRadius * 2);
  painter->fillPath(path, colour);
  painter->setPen(Qt::white);

  // The New Order tile has a "+" over the upper part of the card and the upper-cased title in its
  // bottom third.
  if (index.data(NewOrderTileRole).toBool()) {
    // "NEW ORDER" over a large "+".
    const QRect plus = card.adjusted(0, 8, 0, -card.height() / 3);
    painter->setFont(Theme::font(52, QFont::Light));
    painter->drawText(plus, Qt::AlignCenter, QStringLiteral("+"));
    painter->setFont(Theme::font(16, QFont::Bold));
    painter->drawText(card.adjusted(kPad, card.height() * 2 / 3 - 6, -kPad, -kPad), Qt::AlignCenter,
                      index.data(TitleRole).toString().toUpper());
    painter->restore();
    return;
  }

  const QString title = index.data(TitleRole).toString();
  if (kind_ == Kind::Table) {
    QFont titleFont = Theme::font(20, QFont::Bold);
    painter->setFont(titleFont);
    const QRect titleRect(card.left() + kPad, card.top() + kPad, card.width() - 2 * kPad, card.height() / 2 + 4 - kPad);
    const QString shown = QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, titleRect.width());
    // A table without an age has its title centred in the whole card. With an age, the title sits
    // at the bottom of the upper half and the age line sits below it.
    const bool hasAge = index.data(AgeFromRole).isValid();
    painter->drawText(hasAge ? titleRect : card, hasAge ? (Qt::AlignHCenter | Qt::AlignBottom) : Qt::AlignCenter,
                      shown);
    if (hasAge) {
      painter->setFont(ageFont);
      const QRect age = ageRect(option.rect);
      painter->drawText(age, Qt::AlignCenter,
                        QFontMetrics(ageFont).elidedText(ageText(index), Qt::ElideRight, age.width()));
    }
    // TileView hit-tests this same markerRect so that a tap on the marker does not open the table.
    if (index.data(KotMarkerRole).toBool()) {
      Icons::print(Qt::white).paint(painter, markerRect(option.rect));
    }
  } else {
    // The first guest's name (two lines at most), the contact number, the age.
    QFont nameFont = Theme::font(16, QFont::Bold);
    painter->setFont(nameFont);
    const QFontMetrics nm(nameFont);
    // The box is two lines tall, so a wrapped name can take two lines.
    const QRect nameRect(card.left() + kPad, card.top() + kPad, card.width() - 2 * kPad, nm.lineSpacing() * 2);
    QString name = title;
    // elidedText works on one line, so a name that wraps beyond two lines is cut to about two
    // lines' width, less two average characters. That margin allows for the space lost at
    // word-wrap breaks. For example, a 138 px box gives a budget of 276 px minus two characters.
    if (nm.boundingRect(nameRect, Qt::TextWordWrap, name).height() > nameRect.height()) {
      name = nm.elidedText(name, Qt::ElideRight, nameRect.width() * 2 - nm.averageCharWidth() * 2);
    }
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
    QFont contactFont = Theme::font(14);
    painter->setFont(contactFont);
    // The contact line sits 2 px below the name box, one line tall.
    const QRect contact(card.left() + kPad, nameRect.bottom() + 2, card.width() - 2 * kPad,
                        QFontMetrics(contactFont).lineSpacing());
    painter->drawText(
        contact, Qt::AlignCenter,
        QFontMetrics(contactFont).elidedText(index.data(SubtitleRole).toString(), Qt::ElideRight, contact.width()));
    painter->setFont(ageFont);
    const QRect age = ageRect(option.rect);
    painter->drawText(age, Qt::AlignCenter,
                      QFontMetrics(ageFont).elidedText(ageText(index), Qt::ElideRight, age.width()));
  }
  painter->restore();
}

}  // namespace kelvora
