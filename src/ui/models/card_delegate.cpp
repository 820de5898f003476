/*
 * Paints list rows as rounded cards without any widgets. cardRect derives the card from an item
 * rectangle; sizeHint measures the wrapped title and subtitle at the card's inner width, and paint
 * draws into the same inner rectangle, so measured and painted heights agree. Both fonts are built
 * once from the Look in the constructor. cardListView sets up a frameless, transparent QListView
 * that owns the delegate and lays rows out again as its width changes.
 */
#include "ui/models/card_delegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QPainterPath>

#include "ui/common/theme.h"
#include "ui/models/list_roles.h"

namespace kelvora {

namespace {

constexpr int kPad = 16;
constexpr int kGap = 8;   // between cards
constexpr int kSide = 9;  // a full-width card stands off the view's edges
constexpr int kLine = 4;  // between title and subtitle

int viewWidth(const QStyleOptionViewItem& option) {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The viewport width leaves out any scroll bar; without an item view the option's own rectangle
  // is used.
  return view != nullptr ? view->viewport()->width() : option.rect.width();
}

}  // namespace

// Members are initialised in declaration order, and look_ is declared before the fonts, so look_
// already holds the moved-in sizes when the fonts are built.
CardDelegate::CardDelegate(Look look, QObject* parent)
    : QStyledItemDelegate(parent),
      look_(std::move(look)),
      titleFont_(Theme::font(look_.titlePixelSize)),
      subtitleFont_(Theme::font(look_.subtitlePixelSize)) {}

QRect CardDelegate::cardRect(const QRect& itemRect) const {
  // Every card loses 4 at top and bottom, so neighbouring cards stand 8 apart; with width 0 it is
  // also inset 9 at each side, so a 400 x 100 item gives a card at (9, 4) sized 382 x 92.
  QRect card = itemRect.adjusted(look_.width > 0 ? 0 : kSide, kGap / 2, look_.width > 0 ? 0 : -kSide, -kGap / 2);
  // A fixed width applies only when it is narrower than the row, and then the card is centred: a
  // 400-wide row and width 300 give left 50.
  if (look_.width > 0 && look_.width < card.width()) {
    card.setLeft(itemRect.left() + (itemRect.width() - look_.width) / 2);
    card.setWidth(look_.width);
  }
  return card;
}

int CardDelegate::textWidth(const QRect& card) const {
  // Never below 1, so text is never laid out in a zero or negative width.
  return std::max(1, card.width() - 2 * kPad);
}

QSize CardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The larger of the fixed width and the view's, so a fixed-width card never hints a row narrower
  // than itself; the 100 is arbitrary because only the card's width is used.
  const int width = std::max(look_.width, viewWidth(option));
  const int inner = textWidth(cardRect(QRect(0, 0, width, 100)));
  const QString title = index.data(TitleRole).toString();
  const QString subtitle = index.data(SubtitleRole).toString();
  int height = kGap + 2 * kPad;
  // The 10,000 height leaves the wrap bounded only by the width.
  height += QFontMetrics(titleFont_).boundingRect(QRect(0, 0, inner, 10'000), Qt::TextWordWrap, title).height();
  if (!subtitle.isEmpty()) {
    height += kLine;
    height += QFontMetrics(subtitleFont_).boundingRect(QRect(0, 0, inner, 10'000), Qt::TextWordWrap, subtitle).height();
  }
  return {width, height};
}

void CardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Mutable because paint is const.
  ++paintCount_;
  const QRect card = cardRect(option.rect);
  // A view too narrow or short for a card paints nothing for the row.
  if (card.width() <= 0 || card.height() <= 0) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(card), Theme::kCardRadius * 2, Theme::kCardRadius * 2);
  QColor fill = look_.background;
  if (option.state.testFlag(QStyle::State_Sunken) || option.state.testFlag(QStyle::State_Selected)) {
    // Pressed or selected rows are darkened by factor 108.
    fill = fill.darker(108);
  }
  painter->fillPath(outline, fill);

  const QRect content = card.adjusted(kPad, kPad, -kPad, -kPad);
  const QString title = index.data(TitleRole).toString();
  const QString subtitle = index.data(SubtitleRole).toString();
  painter->setFont(titleFont_);
  painter->setPen(look_.titleColor);
  QRect titleRect;
  // titleRect receives the space the title really took, so the subtitle starts kLine below its
  // last line.
  painter->drawText(content, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title, &titleRect);
  if (!subtitle.isEmpty()) {
    painter->setFont(subtitleFont_);
    painter->setPen(look_.subtitleColor);
    const QRect subRect = content.adjusted(0, titleRect.height() + kLine, 0, 0);
    painter->drawText(subRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle);
  }
  painter->restore();
}

QListView* cardListView(QAbstractItemModel* model, CardDelegate* delegate, QWidget* parent) {
  auto* view = new QListView(parent);
  view->setFrameShape(QFrame::NoFrame);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setResizeMode(QListView::Adjust);  // cards follow the view's width
  view->setFocusPolicy(Qt::NoFocus);
  // The page shows through between the cards.
  view->viewport()->setAutoFillBackground(false);
  view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The view becomes the delegate's parent and deletes it; the model is not reparented.
  delegate->setParent(view);
  view->setItemDelegate(delegate);
  view->setModel(model);
  return view;
}

}  // namespace kelvora
