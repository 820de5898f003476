/*
 * Turns a QListView into a static, wrapping tile grid whose height always matches its rows, with
 * its own tap and long-press handling. setModel hooks the model's row, reset and layout signals so
 * that heightForWidth refits the height. Press, move and release tell a tap from a long press with
 * a single-shot timer and a 12 px drag threshold. refreshAges collects the age rects of tiles into
 * pendingAges_; if the next paintEvent covers only that region, the delegate is told to draw ages
 * alone.
 */
#include "ui/screens/order_place/tile_view.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include "ui/screens/order_place/floor_model.h"
#include "ui/screens/order_place/status_tile_delegate.h"

namespace kelvora {

TileView::TileView(StatusTileDelegate* delegate, QWidget* parent) : QListView(parent), delegate_(delegate) {
  // The view takes ownership of the delegate.
  delegate_->setParent(this);
  setItemDelegate(delegate_);
  setViewMode(QListView::IconMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setUniformItemSizes(true);
  // The grid cell equals tileSize, gap included, so cells and tiles line up.
  setGridSize(delegate_->tileSize());
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(false);
  viewport()->setAutoFillBackground(false);
  // The grid never scrolls itself: a drag that starts on a tile belongs to the page's scroll area.
  viewport()->setProperty("kelvoraDragScroll", true);
  setAttribute(Qt::WA_TranslucentBackground);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Height-for-width lets the enclosing layout ask for heightForWidth instead of a fixed height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  longPress_.setSingleShot(true);
  longPress_.setInterval(kLongPressMs);
  // Fires after kLongPressMs if the press still rests on a tile. A drag clears pressed_, so a late
  // timeout does nothing. longPressFired_ keeps the release from also counting as a tap.
  connect(&longPress_, &QTimer::timeout, this, [this] {
    if (!pressed_.isValid()) return;
    longPressFired_ = true;
    Q_EMIT tileLongPressed(pressed_);
  });
}

// For example, with a width of 802 and 158 px table tiles, perRow is 800 / 158 = 5. Twelve rows
// then make 3 grid rows, giving 3 * 108 + 2 = 326. An empty model gives 0, so an empty grid takes
// no room.
int TileView::heightForWidth(int width) const {
  const int rows = model() ? model()->rowCount() : 0;
  if (rows == 0) return 0;
  const QSize tile = delegate_->tileSize();
  const int perRow = std::max(1, (width - 2) / tile.width());
  return ((rows + perRow - 1) / perRow) * tile.height() + 2;
}

QSize TileView::sizeHint() const {
  // Before the first layout the width is still 0, so 800 is assumed.
  const int w = width() > 0 ? width() : 800;
  return {w, heightForWidth(w)};
}

QSize TileView::minimumSizeHint() const {
  // At least one tile wide, and allowed to shrink to zero height.
  return {delegate_->tileSize().width(), 0};
}

// setFixedHeight causes another resizeEvent. There the width is unchanged and h equals height(),
// so the calls settle.
void TileView::fitHeight() {
  const int h = heightForWidth(width());
  if (h != height()) setFixedHeight(h);
}

void TileView::setModel(QAbstractItemModel* newModel) {
  // Drops the hooks on the previous model, so its signals no longer refit this view.
  for (auto* c : {&rowsIn_, &rowsOut_, &reset_, &layout_}) disconnect(*c);
  QListView::setModel(newModel);
  // With a null model, no hooks are made and no refit is done.
  if (newModel == nullptr) return;
  // The grid grows and shrinks with its rows (filtering included).
  auto fit = [this] {
    updateGeometry();
    fitHeight();
  };
  rowsIn_ = connect(newModel, &QAbstractItemModel::rowsInserted, this, fit);
  rowsOut_ = connect(newModel, &QAbstractItemModel::rowsRemoved, this, fit);
  reset_ = connect(newModel, &QAbstractItemModel::modelReset, this, fit);
  layout_ = connect(newModel, &QAbstractItemModel::layoutChanged, this, fit);
  // Fits once for the rows the new model already has.
  fit();
}

void TileView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  fitHeight();
}

// Skips tiles without an age, such as free tables and the New Order tile, and tiles whose rect
// misses the viewport. Each dirty rect is added to pendingAges_ before update(), so paintEvent can
// tell that nothing else is dirty.
int TileView::refreshAges() {
  if (!model()) return 0;
  int dirty = 0;
  const QRect visible = viewport()->rect();
  for (int r = 0; r < model()->rowCount(); ++r) {
    const QModelIndex i = model()->index(r, 0);
    if (!i.data(AgeFromRole).isValid()) continue;
    const QRect tile = visualRect(i);
    if (!tile.intersects(visible)) continue;
    const QRect age = delegate_->ageRect(tile);
    pendingAges_ += age;
    viewport()->update(age);
    ++dirty;
  }
  return dirty;
}

// Qt may merge these updates with others. If the paint region reaches outside the pending age
// rects, the whole tiles are painted. pendingAges_ is cleared on every paint either way.
void TileView::paintEvent(QPaintEvent* event) {
  // A paint that covers nothing but age lines repaints only those.
  const bool agesOnly = !pendingAges_.isEmpty() && pendingAges_.contains(event->region().boundingRect()) &&
                        (event->region() - pendingAges_).isEmpty();
  pendingAges_ = QRegion();
  delegate_->setAgesOnly(agesOnly);
  QListView::paintEvent(event);
  // Turned off again at once, so any later paint draws whole tiles.
  delegate_->setAgesOnly(false);
}

// Records where the press landed; the timer starts only when the press is on a tile.
void TileView::mousePressEvent(QMouseEvent* event) {
  longPressFired_ = false;
  pressed_ = indexAt(event->position().toPoint());
  pressPos_ = event->position().toPoint();
  if (pressed_.isValid()) longPress_.start();
  QListView::mousePressEvent(event);
}

void TileView::mouseMoveEvent(QMouseEvent* event) {
  // A drag (the page being scrolled) is neither a tap nor a long press.
  if ((event->position().toPoint() - pressPos_).manhattanLength() > 12) {
    longPress_.stop();
    pressed_ = QPersistentModelIndex();
  }
  QListView::mouseMoveEvent(event);
}

void TileView::mouseReleaseEvent(QMouseEvent* event) {
  longPress_.stop();
  const QModelIndex released = indexAt(event->position().toPoint());
  // A tap needs no long press, a press on a tile and a release on that same tile.
  const bool tap = !longPressFired_ && pressed_.isValid() && released == pressed_;
  const QPersistentModelIndex index = pressed_;
  pressed_ = QPersistentModelIndex();
  // The base handler runs before the signal, with pressed_ already cleared.
  QListView::mouseReleaseEvent(event);
  if (!tap) return;
  // The KOT marker only marks: tapping it does not open the table.
  if (index.data(KotMarkerRole).toBool() &&
      delegate_->markerRect(visualRect(index)).contains(event->position().toPoint())) {
    return;
  }
  Q_EMIT tileTapped(index);
}

}  // namespace kelvora
