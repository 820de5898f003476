/*
 * Shows the dine-in floor as one collapsible white card per table group, each showing the group's
 * tiles in a TileView through a status-filter proxy. DineInManage mirrors FloorModel's groups in
 * cards_: a reset rebuilds everything, while inserts and removals patch cards_ and the layout, and
 * renumber then tells each card its new group index, since cards read floor data by index. Tile
 * taps open the table through OrderPlaceState; long presses and the add button are re-emitted with
 * the group index for the owner to handle. The empty-state label holds layout position 0, so cards
 * are placed at index plus one.
 */
#include "ui/screens/order_place/dine_in_manage.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/models/table_model.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/screens/order_place/floor_model.h"
#include "ui/screens/order_place/order_place_state.h"
#include "ui/screens/order_place/status_tile_delegate.h"
#include "ui/screens/order_place/tile_view.h"

namespace kelvora {

namespace {

// The white card behind a group.
class CardFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor::fromRgba(Theme::kGrey300));
    p.setBrush(Qt::white);
    // The half-pixel inset keeps the one-pixel border inside the widget so its edges are not
    // clipped; the corner radius is twice the theme's card radius.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kCardRadius * 2, Theme::kCardRadius * 2);
  }
};

}  // namespace

TableGroupCard::TableGroupCard(FloorModel& floor, int group, StatusTileDelegate* delegate, bool admin, QWidget* parent)
    : QWidget(parent), floor_(floor), group_(group) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new CardFrame(this);
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(12, 6, 12, 10);
  layout->setSpacing(4);

  auto* headerRow = new QHBoxLayout();
  auto* header = new QPushButton(frame);
  header->setFlat(true);
  header->setCursor(Qt::PointingHandCursor);
  header->setMinimumHeight(Theme::kMinTouchSize);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  header->setFont(Theme::font(20, QFont::Bold));
  header->setStyleSheet(
      QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; color: #212121; "
                     "font-size: 20px; font-weight: bold; padding: 0; }"));
  header_ = header;
  connect(header, &QPushButton::clicked, this, [this] { toggle(); });
  headerRow->addWidget(header, 1);
  // The add button exists only when admin was true at creation; admin_ is sampled in rebuild, so a
  // change of access shows after the next rebuild.
  if (admin) {
    auto* add = new IconButton(
        Icons::plus(Theme::primary()), [this] { Q_EMIT addTablesAsked(group_); }, frame);
    add->setToolTip(tr("Add tables"));
    add_ = add;
    headerRow->addWidget(add);
  }
  layout->addLayout(headerRow);

  proxy_ = new ListFilterProxy(this);
  proxy_->setSourceModel(floor_.tilesOf(group_));
  view_ = new TileView(delegate, frame);
  view_->setModel(proxy_);
  layout->addWidget(view_);
  // Proxy indices are mapped back to the source before reading a tile, so taps stay correct under
  // the status filter. group_ is read at tap time, so this follows setGroupIndex, and an
  // unmappable index emits nothing.
  auto tableAt = [this](const QModelIndex& i) -> std::optional<TableModel> {
    const QModelIndex source = proxy_->mapToSource(i);
    if (!source.isValid()) return std::nullopt;
    return floor_.tilesOf(group_)->tile(source.row()).table;
  };
  connect(view_, &TileView::tileTapped, this, [this, tableAt](const QModelIndex& i) {
    if (auto t = tableAt(i)) Q_EMIT tableTapped(*t);
  });
  connect(view_, &TileView::tileLongPressed, this, [this, tableAt](const QModelIndex& i) {
    if (auto t = tableAt(i)) Q_EMIT tableLongPressed(*t);
  });
  refreshHeader();
}

void TableGroupCard::setGroupIndex(int group) {
  if (group == group_) return;
  group_ = group;
  // The proxy must be re-pointed because tile models are fetched per group index; the same index
  // returns above with no change.
  proxy_->setSourceModel(floor_.tilesOf(group_));
  refreshHeader();
}

QString TableGroupCard::headerText() const {
  const auto& g = floor_.group(group_);
  // For example, a group named "Ground Floor" with 4 tables reads "Ground Floor (4) ", trailing
  // space included.
  return QString::fromStdString(g.name) + QStringLiteral(" (") + QString::number(g.tables.size()) +
         QStringLiteral(") ");
}

void TableGroupCard::refreshHeader() {
  // header_ always holds the QPushButton made in the constructor, so this cast matches the
  // object's type.
  static_cast<QPushButton*>(header_)->setText(headerText());
}

void TableGroupCard::setStatusFilter(std::optional<TableStatusType> status) {
  // With no status, the proxy receives an empty string.
  proxy_->setStatus(status ? QString::fromLatin1(tableStatusName(*status).data()) : QString());
}

void TableGroupCard::toggle() {
  open_ = !open_;
  // Collapsing hides only the tiles; the header and add button stay, so the card can be reopened.
  view_->setVisible(open_);
}

DineInManage::DineInManage(OrderPlaceState& state, FloorModel& floor, std::function<TimePoint()> now, QWidget* parent)
    : QWidget(parent), state_(state), floor_(floor), now_(std::move(now)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(12);
  empty_ = new QLabel(tr("No tables yet."), this);
  empty_->setFont(Theme::font(16));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  empty_->setMinimumHeight(80);
  column_->addWidget(empty_);
  column_->addStretch();
  rebuild();
  connect(&floor_, &FloorModel::groupsReset, this, [this] { rebuild(); });
  connect(&floor_, &FloorModel::groupsInserted, this, [this](int first, int count) {
    for (int i = first; i < first + count; ++i) {
      auto* card = makeCard(i);
      // The card is placed at i + 1 in the layout because the empty label takes position 0.
      cards_.insert(cards_.begin() + i, card);
      column_->insertWidget(i + 1, card);
    }
    // Renumbering moves the later cards on; inserting one group at 1 into [A,B] gives the new card
    // index 1 and B index 2.
    renumber();
  });
  connect(&floor_, &FloorModel::groupsRemoved, this, [this](int first, int count) {
    for (int i = first; i < first + count; ++i) {
      // The card is hidden at once because deleteLater waits for the event loop.
      cards_[static_cast<std::size_t>(i)]->hide();
      cards_[static_cast<std::size_t>(i)]->deleteLater();
    }
    cards_.erase(cards_.begin() + first, cards_.begin() + first + count);
    renumber();
  });
  connect(&floor_, &FloorModel::groupChanged, this, [this](int group) {
    // Group indices outside the current cards are ignored.
    if (group >= 0 && group < static_cast<int>(cards_.size())) cards_[static_cast<std::size_t>(group)]->refreshHeader();
  });
}

TableGroupCard* DineInManage::makeCard(int group) {
  auto* card =
      new TableGroupCard(floor_, group, new StatusTileDelegate(StatusTileDelegate::Kind::Table, now_), admin_, this);
  // A new card takes the current status filter, so cards added later match the ones already shown.
  card->setStatusFilter(filter_);
  connect(card, &TableGroupCard::tableTapped, this, [this](const TableModel& t) { state_.openTable(t); });
  connect(card, &TableGroupCard::tableLongPressed, this,
          [this, card](const TableModel& t) { Q_EMIT removeTableAsked(card->groupIndex(), t); });
  connect(card, &TableGroupCard::addTablesAsked, this, [this](int group) { Q_EMIT addTablesAsked(group); });
  return card;
}

void DineInManage::renumber() {
  for (std::size_t i = 0; i < cards_.size(); ++i) cards_[i]->setGroupIndex(static_cast<int>(i));
  empty_->setVisible(cards_.empty());
  if (!cards_.empty()) return;
  QString text = tr("No tables yet.");
  // When the saved floor plan could not be read, the empty text says so, instead of suggesting
  // that there are simply no tables.
  if (!floor_.floorPlanRead()) text = tr("The saved tables could not be read; they have been kept aside unchanged.");
  text += state_.isAdmin() ? tr(" Add a group of tables with the table button at the top.")
                           : tr(" Staff with admin access can add them.");
  empty_->setText(text);
}

void DineInManage::rebuild() {
  for (auto* card : cards_) {
    column_->removeWidget(card);
    card->hide();
    card->deleteLater();
  }
  cards_.clear();
  // Admin access is sampled here, once per rebuild, and every card made from now on uses it.
  admin_ = state_.isAdmin();
  for (int i = 0; i < floor_.groupCount(); ++i) {
    auto* card = makeCard(i);
    cards_.push_back(card);
    column_->insertWidget(i + 1, card);
  }
  renumber();
}

void DineInManage::setStatusFilter(std::optional<TableStatusType> status) {
  // The filter is stored so that cards made later by makeCard get it too.
  filter_ = status;
  for (auto* card : cards_) card->setStatusFilter(status);
}

int DineInManage::refreshAges() {
  int dirty = 0;
  for (auto* card : cards_) {
    // Only open, visible cards refresh their tile ages; the sum of what each view's refreshAges
    // returns is given back.
    if (card->isOpen() && card->isVisible()) dirty += card->view()->refreshAges();
  }
  return dirty;
}

}  // namespace kelvora
