/*
 * Lays out and paints the KOT cards of a list view. layout() walks one card top to bottom with a
 * running y and records each part's rect relative to the card's corner. geometry() caches that
 * result per card, and sizeHint, hit, ageRect and paint all read it, moving between item and card
 * coordinates with cardRect. paint draws the whole card or, while the view has set agesOnly_, only
 * the age text, and counts each kind of paint.
 */
#include "ui/screens/kitchen/kot_card_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "core/table/table_text.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"

namespace kelvora {

namespace {

constexpr int kPad = 10;
constexpr int kIcon = 24;
constexpr int kRightBlock = 72;  // "#S123" over "Serve by"
constexpr int kBand = 5;
constexpr int kStateWidth = 70;
constexpr int kLineHeight = 44;  // a line is tapped: a finger's height
constexpr int kCourseHead = 24;
constexpr int kFooter = 22;
constexpr int kCompleteHeight = 44;
constexpr QRgb kCooking = 0xFFD32F2F;
constexpr QRgb kReady = 0xFF2E7D32;
constexpr QRgb kAppBadge = 0xFF2E7D32;

QFont nameFont() {
  return Theme::font(17, QFont::Bold);
}
QFont placeFont() {
  return Theme::font(13);
}
QFont countFont() {
  return Theme::font(15, QFont::Bold);
}
QFont smallFont() {
  return Theme::font(12);
}
QFont notesFont() {
  return Theme::font(13);
}
QFont courseFont() {
  return Theme::font(12, QFont::Bold);
}
QFont lineFont() {
  return Theme::font(15);
}
QFont stateFont() {
  return Theme::font(12, QFont::Bold);
}
QFont completeFont() {
  return Theme::font(15, QFont::Bold);
}

// White icons for the dark card; a value outside the listed enumerators falls through to an empty
// icon.
QIcon typeIcon(OrderType type) {
  switch (type) {
    case OrderType::DELIVERY:
      return Icons::delivery(Qt::white);
    case OrderType::TAKE_OUT:
      return Icons::contact(Qt::white);
    case OrderType::DINE_IN:
      return Icons::table(Qt::white);
    case OrderType::APP_ORDER:
      return Icons::webhook(Qt::white);
    case OrderType::ONLINE_ORDER:
      return Icons::hourglass(Qt::white);
  }
  return {};
}

// A row whose role holds no KotCardPtr yields a null pointer; geometry() turns that into an empty
// geometry.
KotCardPtr cardOf(const QModelIndex& index) {
  return index.data(KotCardRole).value<KotCardPtr>();
}

// The 10000-pixel box leaves only the width to limit the text, so the result is the height of the
// word-wrapped text.
int textHeight(const QFont& font, int width, const QString& text) {
  return QFontMetrics(font).boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text).height();
}

}  // namespace

KotCardDelegate::KotCardDelegate(std::function<TimePoint()> now, QObject* parent)
    : QStyledItemDelegate(parent), now_(std::move(now)) {}

// Example: with a name line spacing of 23 and a place spacing of 17 on an app order, the header is
// max(24, 23 + 2 + 17 + 6) = 48 tall and the next part starts at 10 + 48 + 6 = 64.
KotCardGeometry KotCardDelegate::layout(const KotCard& card) const {
  KotCardGeometry g;
  const int w = kCardWidth;
  int y = kPad;
  // The extra 6 is the height paint adds to the place rect for the badge on app orders; the two
  // numbers must change together.
  const int placeH = QFontMetrics(placeFont()).lineSpacing() + (card.appOrder ? 6 : 0);
  const int headerH = std::max(kIcon, QFontMetrics(nameFont()).lineSpacing() + 2 + placeH);
  g.header = QRect(kPad, y, w - 2 * kPad, headerH);
  y += headerH + 6;
  if (!card.notes.isEmpty()) {
    // The 8 pixels above the text hold the dotted separator that paint draws 3 pixels below the
    // notes' top.
    const int h = 8 + textHeight(notesFont(), w - 2 * kPad, card.notes);
    g.notes = QRect(kPad, y, w - 2 * kPad, h);
    y += h + 6;
  }
  if (!card.courses.empty()) {
    const int panelTop = y;
    // The panel reaches closer to the card's edges than the header does: 5 pixels each side, so
    // inner is 230 - 10 = 220.
    const int inner = w - 2 * (kPad / 2);
    int py = panelTop + 4;
    // That is 220 - 5 - 8 - 70 = 137 pixels for the text, the same width paint wraps it in, so
    // measured and drawn heights agree.
    const int textWidth = inner - kBand - 8 - kStateWidth;
    for (std::size_t c = 0; c < card.courses.size(); ++c) {
      g.courseHeads.emplace_back(kPad / 2 + 8, py, inner - 16, kCourseHead);
      py += kCourseHead;
      const auto& lines = card.courses[c].lines;
      for (std::size_t l = 0; l < lines.size(); ++l) {
        // A line is never shorter than a finger's height; text that wraps to 60 pixels gets 60 +
        // 12 = 72.
        const int h = std::max(kLineHeight, textHeight(lineFont(), textWidth, lines[l].text) + 12);
        // The course and line indexes let hit and paint find the line's data again without
        // searching.
        g.lines.push_back({QRect(kPad / 2, py, inner, h), c, l});
        py += h;
      }
    }
    g.panel = QRect(kPad / 2, panelTop, inner, py + 4 - panelTop);
    // QRect::bottom() is the last pixel row, so the 1 is needed to start below the panel.
    y = g.panel.bottom() + 1 + 6;
  }
  g.footer = QRect(kPad, y, w - 2 * kPad, kFooter);
  // The age takes the footer's right 90 pixels and overlaps it; paint narrows the footer text by
  // this width.
  g.age = QRect(w - kPad - 90, y, 90, kFooter);
  y += kFooter + 6;
  if (card.completable) {
    g.complete = QRect(kPad, y, w - 2 * kPad, kCompleteHeight);
    y += kCompleteHeight + kPad;
  } else {
    // With no button, this makes the gap under the footer 6 + 4 = kPad, the same bottom margin the
    // button gets.
    y += kPad - 6;
  }
  g.height = y;
  return g;
}

// Keyed by the card's address; the weak pointer check stops a new card at a freed address from
// getting the old layout. unordered_map keeps element addresses across inserts, and the sweep
// removes only expired cards.
const KotCardGeometry& KotCardDelegate::geometry(const KotCardPtr& card) const {
  static const KotCardGeometry none;
  if (!card) return none;
  auto it = cache_.find(card.get());
  if (it != cache_.end() && it->second.card.lock() == card) return it->second.geometry;
  // Cards of rows gone are forgotten now and then, so the cache stays the size of the list.
  if (cache_.size() > 512) std::erase_if(cache_, [](const auto& e) { return e.second.card.expired(); });
  auto& entry = cache_[card.get()];
  entry = Cached{card, layout(*card)};
  return entry.geometry;
}

QRect KotCardDelegate::cardRect(const QRect& itemRect, const KotCardGeometry& geometry) {
  // The card sits kGap / 2 in from the item's corner; with the extra kGap in sizeHint this leaves
  // 5 pixels round each card.
  return QRect(itemRect.left() + kGap / 2, itemRect.top() + kGap / 2, kCardWidth, geometry.height);
}

QSize KotCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  return QSize(kCardWidth + kGap, geometry(cardOf(index)).height + kGap);
}

QRect KotCardDelegate::ageRect(const QRect& itemRect, const QModelIndex& index) const {
  const auto& g = geometry(cardOf(index));
  return g.age.translated(cardRect(itemRect, g).topLeft());
}

QString KotCardDelegate::ageText(const KotCard& card) const {
  // now_ is read at each paint, so the age moves on without any layout being redone.
  return QString::fromStdString(shortRelativeAge(card.createdAt, now_())) + QStringLiteral(" ago ");
}

KotCardHit KotCardDelegate::hit(const QRect& itemRect, const QModelIndex& index, const QPoint& point) const {
  const KotCardPtr card = cardOf(index);
  if (!card) return {};
  const auto& g = geometry(card);
  const QPoint local = point - cardRect(itemRect, g).topLeft();
  // The button is checked first. A line row spans the panel's full width, band and state word
  // included. Taps on the header, notes, footer or gap give Kind::None.
  if (!g.complete.isNull() && g.complete.contains(local)) return {KotCardHit::Kind::Complete, {}};
  for (const auto& row : g.lines) {
    if (row.rect.contains(local)) {
      return {KotCardHit::Kind::Line, card->courses[row.course].lines[row.line].id};
    }
  }
  return {};
}

void KotCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const KotCardPtr card = cardOf(index);
  if (!card) return;
  const auto& g = geometry(card);
  const QRect box = cardRect(option.rect, g);
  const QColor background = QColor::fromRgba(kCardColour);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->translate(box.topLeft());
  if (agesOnly_) {
    // Only the age is dirty: cover it with the card colour and write the new age.
    ++agePaints_;
    // The age sits on plain card colour, so filling its rect erases the old text before the new
    // text is drawn.
    painter->fillRect(g.age, background);
    painter->setPen(Qt::white);
    painter->setFont(smallFont());
    painter->drawText(g.age, Qt::AlignRight | Qt::AlignVCenter, ageText(*card));
    painter->restore();
    return;
  }
  ++cardPaints_;
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, box.width(), box.height()), 8, 8);
  painter->fillPath(outline, background);

  // Header: icon, name and place on the left; bill number and "Serve by" on the right.
  const QRect& h = g.header;
  typeIcon(card->orderType).paint(painter, QRect(h.left(), h.top() + 2, kIcon, kIcon));
  const int textLeft = h.left() + kIcon + 6;
  // Example: 210 - 24 - 6 - 72 = 108 pixels for the name and place, between the icon and the right
  // block.
  const int textWidth = h.width() - kIcon - 6 - kRightBlock;
  painter->setPen(Qt::white);
  painter->setFont(nameFont());
  const int nameH = QFontMetrics(nameFont()).lineSpacing();
  painter->drawText(QRect(textLeft, h.top(), textWidth, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont()).elidedText(card->name, Qt::ElideRight, textWidth));
  painter->setFont(placeFont());
  const QFontMetrics pm(placeFont());
  // On app orders the text is elided 12 pixels narrower because the badge adds 12 to the rect's
  // width, which otherwise hugs the elided text.
  const QString place = pm.elidedText(card->place, Qt::ElideRight, textWidth - (card->appOrder ? 12 : 0));
  QRect placeRect(textLeft, h.top() + nameH + 2, pm.horizontalAdvance(place), pm.lineSpacing());
  if (card->appOrder) {
    placeRect.adjust(0, 0, 12, 6);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(placeRect), 4, 4);
    painter->fillPath(badge, QColor::fromRgba(kAppBadge));
  }
  painter->drawText(placeRect, Qt::AlignCenter, place);
  // right() is left + width - 1, hence the + 1, so the block ends at the header's last pixel.
  const QRect right(h.right() - kRightBlock + 1, h.top(), kRightBlock, h.height());
  painter->setFont(countFont());
  painter->drawText(
      QRect(right.left(), right.top(), right.width(), nameH), Qt::AlignRight | Qt::AlignVCenter,
      QFontMetrics(countFont()).elidedText(QStringLiteral("#") + card->countId, Qt::ElideLeft, right.width()));
  painter->setFont(smallFont());
  painter->drawText(QRect(right.left(), right.top() + nameH + 2, right.width(), pm.lineSpacing()),
                    Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Serve by"));

  if (!g.notes.isNull()) {
    painter->setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
    painter->drawLine(g.notes.left(), g.notes.top() + 3, g.notes.right(), g.notes.top() + 3);
    painter->setPen(Qt::white);
    painter->setFont(notesFont());
    painter->drawText(g.notes.adjusted(0, 8, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, card->notes);
  }

  if (!g.panel.isNull()) {
    QPainterPath panel;
    panel.addRoundedRect(QRectF(g.panel), 6, 6);
    painter->fillPath(panel, Qt::white);
    painter->setFont(courseFont());
    painter->setPen(QColor(0x54, 0x6E, 0x7A));
    for (std::size_t c = 0; c < card->courses.size(); ++c) {
      // courseHeads[c] belongs to courses[c] because layout pushed one head per course in this
      // order.
      painter->drawText(g.courseHeads[c], Qt::AlignLeft | Qt::AlignVCenter, card->courses[c].title);
    }
    for (std::size_t i = 0; i < g.lines.size(); ++i) {
      const auto& row = g.lines[i];
      const KotCardLine& line = card->courses[row.course].lines[row.line];
      const QRect r = row.rect;
      // Dividers go only between lines of the same course; the first line of a course sits under
      // its heading instead.
      if (i > 0 && g.lines[i - 1].course == row.course) {
        painter->setPen(QColor(0xEC, 0xEF, 0xF1));
        painter->drawLine(r.left() + kBand + 4, r.top(), r.right() - 4, r.top());
      }
      // The ticket group's bar; a white one shows as an outline on the white panel.
      const QRect band(r.left() + 2, r.top() + 4, kBand, r.height() - 8);
      painter->fillRect(band, QColor::fromRgba(line.band));
      if (line.band == 0xFFFFFFFF) {
        painter->setPen(QColor(0xCF, 0xD8, 0xDC));
        painter->drawRect(band.adjusted(0, 0, -1, -1));
      }
      painter->setPen(Qt::black);
      painter->setFont(lineFont());
      // Same width as textWidth in layout, so the text fits the height measured there.
      const QRect text(band.right() + 6, r.top(), r.width() - kBand - 8 - kStateWidth, r.height());
      painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, line.text);
      if (line.state != KotProcessType::NONE) {
        const bool ready = line.state == KotProcessType::READY;
        painter->setPen(QColor::fromRgba(ready ? kReady : kCooking));
        painter->setFont(stateFont());
        painter->drawText(QRect(r.right() - kStateWidth, r.top(), kStateWidth - 6, r.height()),
                          Qt::AlignRight | Qt::AlignVCenter,
                          ready ? QStringLiteral("READY") : QStringLiteral("COOKING"));
      }
    }
  }

  painter->setPen(Qt::white);
  painter->setFont(smallFont());
  // The date is cut short before the age's 90 pixels, so the two never overlap.
  painter->drawText(g.footer.adjusted(0, 0, -g.age.width(), 0), Qt::AlignLeft | Qt::AlignVCenter, card->created);
  painter->drawText(g.age, Qt::AlignRight | Qt::AlignVCenter, ageText(*card));

  if (!g.complete.isNull()) {
    QPainterPath button;
    button.addRoundedRect(QRectF(g.complete), 6, 6);
    painter->fillPath(button, card->completing ? Theme::primary().lighter(140) : Theme::primary());
    painter->setPen(Qt::white);
    painter->setFont(completeFont());
    painter->drawText(g.complete, Qt::AlignCenter,
                      card->completing ? QStringLiteral("COMPLETING…") : QStringLiteral("COMPLETE"));
  }
  painter->restore();
}

}  // namespace kelvora
