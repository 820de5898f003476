/*
 * Shows the cards side by side in one row and turns presses into taps. The delegate supplies the
 * sizes and hit areas. refreshAges collects the visible age rects in pendingAges_, and paintEvent
 * compares the dirty region with them to put the delegate into its ages-only mode for that one
 * paint.
 */
#include "ui/screens/kitchen/kot_card_view.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include "ui/screens/kitchen/kot_card_delegate.h"

namespace kelvora {

namespace {

KotCardPtr cardOf(const QModelIndex& index) {
  return index.data(KotCardRole).value<KotCardPtr>();
}

}  // namespace

KotCardView::KotCardView(KotCardDelegate* delegate, QWidget* parent) : QListView(parent), delegate_(delegate) {
  // With the view as its parent, the delegate is deleted along with the view.
  delegate_->setParent(this);
  setItemDelegate(delegate_);
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  // Left-to-right flow without wrapping keeps every card in one row.
  setWrapping(false);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  // Cards differ in height, so each item's size comes from its own sizeHint.
  setUniformItemSizes(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(false);
}

int KotCardView::refreshAges() {
  if (!model()) return 0;
  int dirty = 0;
  const QRect visible = viewport()->rect();
  for (int r = 0; r < model()->rowCount(); ++r) {
    const QModelIndex i = model()->index(r, 0);
    const QRect item = visualRect(i);
    if (!item.intersects(visible)) continue;
    const QRect age = delegate_->ageRect(item, i);
    // Collected so the next paintEvent can tell whether it covers nothing but ages.
    pendingAges_ += age;
    viewport()->update(age);
    ++dirty;
  }
  return dirty;
}

QRect KotCardView::lineRect(const QModelIndex& index, const std::string& lineId) {
  // Applies any pending relayout first, so visualRect gives where the card is drawn now.
  executeDelayedItemsLayout();
  const KotCardPtr card = cardOf(index);
  if (!card) return {};
  const auto& g = delegate_->geometry(card);
  const QPoint origin = KotCardDelegate::cardRect(visualRect(index), g).topLeft();
  for (const auto& row : g.lines) {
    if (card->courses[row.course].lines[row.line].id == lineId) return row.rect.translated(origin);
  }
  return {};
}

QRect KotCardView::completeRect(const QModelIndex& index) {
  executeDelayedItemsLayout();
  const KotCardPtr card = cardOf(index);
  if (!card) return {};
  const auto& g = delegate_->geometry(card);
  if (g.complete.isNull()) return {};
  return g.complete.translated(KotCardDelegate::cardRect(visualRect(index), g).topLeft());
}

void KotCardView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  QListView::dataChanged(topLeft, bottomRight, roles);
  // A changed card can change its height ("COMPLETE" appears): the row is laid out again.
  scheduleDelayedItemsLayout();
}

void KotCardView::paintEvent(QPaintEvent* event) {
  // A paint that covers nothing but age texts repaints only those.
  const bool agesOnly = !pendingAges_.isEmpty() && (event->region() - pendingAges_).isEmpty();
  // Cleared at every paint, so old age rects never count toward a later paint.
  pendingAges_ = QRegion();
  delegate_->setAgesOnly(agesOnly);
  QListView::paintEvent(event);
  // Reset at once so that other paints draw whole cards.
  delegate_->setAgesOnly(false);
}

void KotCardView::mousePressEvent(QMouseEvent* event) {
  // A card changed a moment ago is tapped where it is drawn now.
  executeDelayedItemsLayout();
  pressed_ = indexAt(event->position().toPoint());
  pressPos_ = event->position().toPoint();
  QListView::mousePressEvent(event);
}

void KotCardView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QModelIndex released = indexAt(at);
  // A drag (the row being scrolled) is no tap.
  const bool tap = pressed_.isValid() && released == pressed_ && (at - pressPos_).manhattanLength() <= 12;
  // Cleared before the base handler runs, so a stale press never pairs with a later release.
  pressed_ = QPersistentModelIndex();
  QListView::mouseReleaseEvent(event);
  if (!tap) return;
  const KotCardPtr card = cardOf(released);
  if (!card) return;
  const KotCardHit hit = delegate_->hit(visualRect(released), released, at);
  const QString kotId = QString::fromStdString(card->kotId);
  switch (hit.kind) {
    case KotCardHit::Kind::Line:
      // The menu opens at the tap, in screen coordinates.
      Q_EMIT lineTapped(kotId, QString::fromStdString(hit.lineId), viewport()->mapToGlobal(at));
      break;
    case KotCardHit::Kind::Complete:
      Q_EMIT completeTapped(kotId);
      break;
    case KotCardHit::Kind::None:
      break;
  }
}

}  // namespace kelvora
