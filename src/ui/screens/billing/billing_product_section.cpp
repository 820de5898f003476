/*
 * Lays out the billing page's product side: a toolbar whose filter, settings and refresh buttons
 * only emit signals for the page around it, two text fields that feed BillingState, and a grid of
 * product tiles. The grid shows ProductService's product list through an ObservableListModel and a
 * ListFilterProxy that asks BillingState which products are shown. Typing goes to the state, and
 * the state's filterChanged refilters the proxy. A tapped tile adds its product to the state with
 * quantity 1.
 */
#include "ui/screens/billing/billing_product_section.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "core/models/menu_type.h"
#include "printing/image_cache.h"
#include "services/product_service.h"
#include "services/service_registry.h"
#include "ui/common/icon_button.h"
#include "ui/common/spinning_sync_button.h"
#include "ui/common/theme.h"
#include "ui/models/list_filter_proxy.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/billing/product_tile_delegate.h"

namespace kelvora {

namespace {

// Three lines narrowing downwards: the filter sheet.
QIcon filterIcon() {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
  // The three lines are 32, 20 and 8 pixels wide, each centred on x = 24.
  p.drawLine(QPointF(8, 14), QPointF(40, 14));
  p.drawLine(QPointF(14, 24), QPointF(34, 24));
  p.drawLine(QPointF(20, 34), QPointF(28, 34));
  return QIcon(pm);
}

// A gear: the order settings panel.
QIcon gearIcon() {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(24, 24);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // Eight teeth turned 45 degrees apart make a full turn, so the painter is back where it started
  // when it draws the body circle and the white hole.
  for (int i = 0; i < 8; ++i) {
    p.drawRect(QRectF(-3.5, -19, 7, 9));
    p.rotate(45);
  }
  p.drawEllipse(QPointF(0, 0), 13, 13);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(0, 0), 5.5, 5.5);
  return QIcon(pm);
}

QLineEdit* toolbarField(const QString& placeholder, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setPlaceholderText(placeholder);
  field->setClearButtonEnabled(true);
  field->setMinimumHeight(Theme::kMinTouchSize);
  field->setFont(Theme::font(16));
  field->setStyleSheet(QStringLiteral(
      "QLineEdit { background: #F5F5F5; border: 1px solid #E0E0E0; border-radius: 8px; padding: 0 10px; }"));
  return field;
}

}  // namespace

BillingProductSection::BillingProductSection(BillingState& state, ImageCache* images, QWidget* parent)
    : QWidget(parent), state_(state) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 0);
  layout->setSpacing(6);
  auto* bar = new QHBoxLayout();
  bar->setSpacing(6);
  filter_ = new IconButton(
      filterIcon(), [this] { Q_EMIT filterSheetAsked(); }, this);
  filter_->setToolTip(QStringLiteral("Filter"));
  settings_ = new IconButton(
      gearIcon(), [this] { Q_EMIT settingsAsked(); }, this);
  settings_->setToolTip(QStringLiteral("Order Settings"));
  refresh_ = new SpinningSyncButton(this);
  connect(refresh_, &QAbstractButton::clicked, this, [this] {
    // The spinner starts before the signal goes out, so it shows at once whatever the receiver
    // does.
    refresh_->spin();
    Q_EMIT refreshAsked();
  });
  search_ = toolbarField(QStringLiteral("Search"), this);
  itemCode_ = toolbarField(QStringLiteral("Item Code"), this);
  itemCode_->setMaximumWidth(220);
  bar->addWidget(filter_);
  bar->addWidget(settings_);
  bar->addWidget(refresh_);
  bar->addWidget(search_, 1);
  bar->addWidget(itemCode_);
  layout->addLayout(bar);

  const auto& products = state_.services().get<ProductService>().productList;
  model_ = new ObservableListModel<ProductModel>(
      products.view(),
      [](const ProductModel& p, int role) -> QVariant {
        // Only the title and id roles carry data; the tile delegate reads the whole product
        // through productAt.
        if (role == TitleRole) return QString::fromStdString(p.itemName);
        if (role == IdRole) return QString::fromStdString(p.id);
        return {};
      },
      this);
  proxy_ = new ListFilterProxy(this);
  BillingState* s = &state_;
  // The predicate ignores the filter value and asks the state about each source row, which equals
  // the product's position in the list the model shows.
  proxy_->setPredicate([s](const QAbstractItemModel&, int row, const ListFilter&) {
    return s->productShownAt(static_cast<std::size_t>(row));
  });
  proxy_->setSourceModel(model_);
  grid_ = new QListView(this);
  grid_->setViewMode(QListView::IconMode);
  grid_->setUniformItemSizes(true);
  grid_->setMovement(QListView::Static);
  grid_->setResizeMode(QListView::Adjust);
  // Uniform item sizes and a batched layout of 500 items at a time keep a long product list from
  // stalling the view while it lays out.
  grid_->setLayoutMode(QListView::Batched);
  grid_->setBatchSize(500);
  // Each grid cell is a tile plus the gap, so neighbouring tiles are kGap apart.
  grid_->setGridSize({ProductTileDelegate::kTileWidth + ProductTileDelegate::kGap,
                      ProductTileDelegate::kTileHeight + ProductTileDelegate::kGap});
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setStyleSheet(QStringLiteral("QListView { background: #F5F5F5; }"));
  grid_->setMouseTracking(true);
  delegate_ = new ProductTileDelegate([this](const QModelIndex& i) { return productAt(i); }, images, grid_);
  grid_->setItemDelegate(delegate_);
  grid_->setModel(proxy_);
  connect(grid_, &QListView::clicked, this, [this](const QModelIndex& i) { tapTile(i.row()); });
  if (images != nullptr) {
    // A loaded image only repaints the viewport, so tiles waiting on a picture redraw with it;
    // using the viewport as context ends the connection when the grid goes.
    connect(images, &ImageCache::loaded, grid_->viewport(), [this](const QString&) { grid_->viewport()->update(); });
  }
  layout->addWidget(grid_, 1);

  connect(search_, &QLineEdit::textChanged, this, [s](const QString& text) { s->setSearchText(text); });
  connect(itemCode_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The field is cleared once the entry named products, so the digit typed next starts a new entry.
    if (state_.itemCodeChanged(text)) itemCode_->clear();
  });
  // A filter change in the state rebuilds the proxy's filter from search, category and meal time;
  // the call after it applies the state as it already is.
  connect(&state_, &BillingState::filterChanged, this, [this] { refilter(); });
  refilter();
}

void BillingProductSection::refilter() {
  ListFilter f;
  f.search = QString::fromStdString(state_.searchText());
  // An empty category id means no category is selected.
  f.category = state_.selectedCategory() ? QString::fromStdString(state_.selectedCategory()->id) : QString();
  f.mealTime = QString::fromLatin1(menuTypeName(state_.selectedMenuType()).data());
  // Refilters only when the filter really changed.
  proxy_->setFilter(f);
}

const ProductModel* BillingProductSection::productAt(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid()) return nullptr;
  // Clicks and the delegate give proxy indexes, while the product lives at the mapped source row.
  const QModelIndex source = proxy_->mapToSource(proxyIndex);
  if (!source.isValid()) return nullptr;
  return &model_->itemAt(source.row());
}

void BillingProductSection::tapTile(int row) {
  // The clicked row is a proxy row, turned back into an index so that productAt can map it to the
  // source.
  const ProductModel* product = productAt(proxy_->index(row, 0));
  if (product != nullptr) state_.tapProduct(*product, 1);
}

}  // namespace kelvora
