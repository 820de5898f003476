/*
 * Builds the kitchen display: a title bar with an optional back action and the "Completed KOD"
 * switch, above a wrapping icon-mode list of KOT tiles. KitchenTileDelegate sizes and paints each
 * tile and also reports which control a point is on. controlRect is the geometry shared by both
 * tasks, so drawing and hit-testing stay aligned. TileGrid turns a short tap into
 * KitchenDisplayState::tapControl with the tile's KOT id, the control and the line row. The
 * state's tile list feeds the view through an ObservableListModel, and the state's confirmations
 * and toasts are shown over this screen.
 */
#include "ui/screens/kitchen/kitchen_display_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/common/confirmation_alert.h"
#include "ui/common/icons.h"
#include "ui/common/switch_button.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

constexpr int kPad = 10;
constexpr int kCaption = 24;
constexpr int kButtonHeight = 44;
constexpr int kRow = KitchenTileDelegate::kRow;
constexpr int kSwitchWidth = 56;
constexpr QRgb kCooking = 0xFFD32F2F;
constexpr QRgb kReady = 0xFF388E3C;

using Control = KitchenDisplayState::TileControl;

// sizeHint adds kGap to each item; taking half off each side leaves kGap between neighbouring
// tiles.
QRect tileRect(const QRect& itemRect) {
  const int half = KitchenTileDelegate::kGap / 2;
  return itemRect.adjusted(half, half, -half, -half);
}

// Model data for a tile: the tile itself for the delegate, its caption as the title and its KOT id
// as the id; any other role is empty.
QVariant tileData(const KitchenTilePtr& tile, int role) {
  switch (role) {
    case KitchenTileRole:
      return QVariant::fromValue(tile);
    case TitleRole:
      return tile->caption;
    case IdRole:
      return QString::fromStdString(tile->kotId);
    default:
      return {};
  }
}

// The board's grid; a tap on a control goes to the state.
class TileGrid : public QListView {
 public:
  TileGrid(KitchenDisplayState& state, QWidget* parent) : QListView(parent), state_(state) {}

 protected:
  // The press position is kept so that the release can tell a tap from a scroll drag.
  void mousePressEvent(QMouseEvent* event) override {
    pressPos_ = event->position().toPoint();
    QListView::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    // The base handler runs first, so the view's own release handling is unchanged.
    QListView::mouseReleaseEvent(event);
    // A movement of more than 12 px (Manhattan length) counts as a drag and triggers no control;
    // for example, a press at (100,100) and a release at (105,110) measure 15 and are ignored.
    if ((at - pressPos_).manhattanLength() > 12) return;
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return;
    const auto tile = index.data(KitchenTileRole).value<KitchenTilePtr>();
    if (!tile) return;
    // Hit-testing uses the item's visual rect, the same rect paint receives, so the tap areas
    // match what is drawn.
    if (const auto hit = KitchenTileDelegate::hit(visualRect(index), index, at)) {
      state_.tapControl(tile->kotId, hit->control, hit->line);
    }
  }

 private:
  KitchenDisplayState& state_;
  QPoint pressPos_;
};

}  // namespace

QSize KitchenTileDelegate::tileSize(int lines) {
  // The height is padding, caption, button row, a 6 px gap and one kRow per line: 3 lines give
  // 10+24+44+6+132+10 = 226, above the 200 minimum, while 2 lines give 182 and stay at 200.
  const int height = kPad + kCaption + kButtonHeight + 6 + lines * kRow + kPad;
  return {kTile.width(), std::max(kTile.height(), height)};
}

QSize KitchenTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const auto tile = index.data(KitchenTileRole).value<KitchenTilePtr>();
  // Adds kGap in both directions for the margin that tileRect removes; a tile without data is
  // sized as if it had no lines.
  return tileSize(tile ? static_cast<int>(tile->lines.size()) : 0) + QSize(kGap, kGap);
}

QRect KitchenTileDelegate::controlRect(const QRect& itemRect, Control control, int line) {
  const QRect tile = tileRect(itemRect);
  // The two buttons split the inner width around an 8 px gap: a 250 px tile gives (250-20-8)/2 =
  // 111 px each.
  const int half = (tile.width() - 2 * kPad - 8) / 2;
  const int top = tile.top() + kPad + kCaption;
  switch (control) {
    case Control::Delivery:
      return QRect(tile.left() + kPad, top, half, kButtonHeight);
    case Control::FoodReady:
      return QRect(tile.left() + kPad + half + 8, top, half, kButtonHeight);
    case Control::LineSwitch:
      // Line switch rows start 6 px below the buttons and step down by kRow, right-aligned inside
      // the padding; `line` is the row index from 0.
      return QRect(tile.right() - kPad - kSwitchWidth, top + kButtonHeight + 6 + line * kRow, kSwitchWidth, kRow);
  }
  // Reached only for a control value outside the enum, which gives an empty rect.
  return {};
}

std::optional<KitchenTileDelegate::Hit> KitchenTileDelegate::hit(const QRect& itemRect, const QModelIndex& index,
                                                                 const QPoint& point) {
  for (Control c : {Control::Delivery, Control::FoodReady}) {
    // A button hit carries line -1, since it belongs to no row.
    if (controlRect(itemRect, c).contains(point)) return Hit{c, -1};
  }
  const auto tile = index.data(KitchenTileRole).value<KitchenTilePtr>();
  const QRect box = tileRect(itemRect);
  for (int i = 0; tile && i < static_cast<int>(tile->lines.size()); ++i) {
    const QRect r = controlRect(itemRect, Control::LineSwitch, i);
    // A row that reaches past the tile's bottom takes no taps, and the loop stops at the first
    // such row.
    if (r.bottom() > box.bottom()) break;
    // The whole row takes the tap, not the drawn switch alone.
    if (QRect(box.left(), r.top(), box.width(), r.height()).contains(point)) return Hit{Control::LineSwitch, i};
  }
  return std::nullopt;
}

void KitchenTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto tile = index.data(KitchenTileRole).value<KitchenTilePtr>();
  if (!tile) return;
  const QRect box = tileRect(option.rect);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Clipping keeps any content that runs too long inside the tile's box.
  painter->setClipRect(box);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(box), 8, 8);
  painter->fillPath(outline, Qt::white);
  painter->setPen(QColor::fromRgba(Theme::kGrey300));
  painter->drawPath(outline);
  painter->setPen(QColor(0x54, 0x6E, 0x7A));
  painter->setFont(Theme::font(13, QFont::Bold));
  painter->drawText(QRect(box.left() + kPad, box.top() + 4, box.width() - 2 * kPad, kCaption),
                    Qt::AlignLeft | Qt::AlignVCenter, tile->caption);
  for (Control c : {Control::Delivery, Control::FoodReady}) {
    const QRect r = controlRect(option.rect, c).adjusted(0, 4, 0, -4);
    // "Delivery" stands selected on an open KOT, "Food Ready" once the kitchen completed it.
    const bool selected = c == Control::Delivery ? !tile->complete : tile->complete;
    QPainterPath button;
    button.addRoundedRect(QRectF(r), 6, 6);
    painter->fillPath(button, selected ? Theme::primary() : QColor::fromRgba(Theme::kGrey200));
    painter->setPen(selected ? Qt::white : Qt::black);
    painter->setFont(Theme::font(14, QFont::DemiBold));
    QString label = c == Control::Delivery ? QStringLiteral("Delivery") : QStringLiteral("Food Ready");
    // While the KOT is being completed, the "Food Ready" label changes to show that.
    if (c == Control::FoodReady && tile->bumping) label = QStringLiteral("Completing…");
    painter->drawText(r, Qt::AlignCenter, label);
  }
  const QFont font = Theme::font(14);
  const QFont stateFont = Theme::font(12, QFont::Bold);
  for (int i = 0; i < static_cast<int>(tile->lines.size()); ++i) {
    const auto& line = tile->lines[static_cast<std::size_t>(i)];
    const QRect sw = controlRect(option.rect, Control::LineSwitch, i);
    // Rows that start at or below the box's bottom are not drawn, which ends the loop.
    if (sw.top() >= box.bottom()) break;
    const QRect text(box.left() + kPad, sw.top(), sw.left() - box.left() - kPad - 4, kRow);
    QString state;
    if (line.state == KotProcessType::COOKING) state = QStringLiteral("COOKING");
    if (line.state == KotProcessType::READY) state = QStringLiteral("READY");
    // A COOKING or READY line reserves 14 px at the bottom of its row for the state word, and the
    // name is centred in the rest; a line in any other state uses the whole row for its name.
    const int stateHeight = state.isEmpty() ? 0 : 14;
    painter->setPen(Qt::black);
    painter->setFont(font);
    painter->drawText(text.adjusted(0, 0, 0, -stateHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(line.text, Qt::ElideRight, text.width()));
    if (!state.isEmpty()) {
      painter->setFont(stateFont);
      painter->setPen(QColor::fromRgba(line.state == KotProcessType::READY ? kReady : kCooking));
      painter->drawText(QRect(text.left(), text.bottom() - stateHeight - 2, text.width(), stateHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, state);
    }
    // Only switchable lines get a switch; on a done tile it is drawn at half opacity, then the
    // opacity is reset so that later rows are unaffected.
    if (line.switchable) {
      if (tile->done) painter->setOpacity(0.5);
      Switch::paintSwitch(*painter, QRectF(sw), line.state == KotProcessType::READY);
      painter->setOpacity(1.0);
    }
  }
  painter->restore();
}

KitchenDisplayScreen::KitchenDisplayScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  KitchenDisplayHooks hooks;
  // The state's requests appear over this screen: questions through confirmationAlert, messages
  // through showToast.
  hooks.confirm = [this](const QString& question, std::function<void()> onYes) {
    confirmationAlert(this, question, std::move(onYes));
  };
  hooks.toast = [this](const QString& text) { showToast(this, text); };
  state_ = new KitchenDisplayState(context.services, std::move(hooks), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new TitleBar(QStringLiteral("Kitchen Display"), this);
  Navigator* nav = &context.navigator;
  // The back action is added only when the navigator has a page to go back to.
  if (nav->depth() > 1) bar->setLeadingAction(Icons::back(), [nav] { nav->back(); });
  auto* label = new QLabel(QStringLiteral("Completed KOD"), bar);
  label->setFont(Theme::font(15));
  bar->addTrailingWidget(label);
  completed_ = new Switch(bar);
  // The switch starts from the state's value and drives setShowCompleted, which ignores a toggle
  // to the value it already has.
  completed_->setChecked(state_->showCompleted());
  connect(completed_, &QAbstractButton::toggled, state_, &KitchenDisplayState::setShowCompleted);
  bar->addTrailingWidget(completed_);
  layout->addWidget(bar);

  view_ = new TileGrid(*state_, this);
  view_->setItemDelegate(new KitchenTileDelegate(view_));
  // Icon mode with left-to-right flow and wrapping lays the tiles out in rows that reflow when the
  // view is resized (Adjust); static movement and no selection leave the taps to TileGrid.
  view_->setViewMode(QListView::IconMode);
  view_->setFlow(QListView::LeftToRight);
  view_->setWrapping(true);
  view_->setResizeMode(QListView::Adjust);
  view_->setMovement(QListView::Static);
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setStyleSheet(QStringLiteral("QListView { background: #F5F5F5; padding: 8px; }"));
  // The model reads the state's tile list and maps each tile to its roles through tileData.
  model_ = new ObservableListModel<KitchenTilePtr>(state_->tiles(), tileData, this);
  view_->setModel(model_);
  layout->addWidget(view_, 1);
}

}  // namespace kelvora
