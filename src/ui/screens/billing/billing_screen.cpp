/*
 * Builds the billing page around one BillingState that the order panel, the product section and
 * the category overlay all share. The state is given hooks so it can navigate, confirm, toast and
 * ask for addons or a quantity through this widget. The state's signals then drive the screen:
 * sideChanged re-lays the panels, categoryPanelChanged shows or hides the overlay, and orderGone
 * may show a toast. The sections' own signals open the sheets and dialogs. An application-wide
 * event filter watches presses and releases inside the page and turns horizontal swipes into
 * BillingState::swipe. A one-shot timer offers the customer dialog shortly after the page opens.
 */
#include "ui/screens/billing/billing_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

#include "core/order/billing_rules.h"
#include "printing/image_cache.h"
#include "services/marketplace_service.h"
#include "services/order_service.h"
#include "services/service_registry.h"
#include "services/sync_handler.h"
#include "services/timer_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/theme.h"
#include "ui/common/toast.h"
#include "ui/order/item_options.h"
#include "ui/order/order_dialogs.h"
#include "ui/order/settings_section.h"
#include "ui/screens/billing/billing_product_section.h"
#include "ui/screens/billing/billing_section.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/billing/category_sections.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// Takes every tap beside the open category overlay, and closes it.
class Barrier : public QWidget {
 public:
  Barrier(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {}

 protected:
  // The press is accepted so it never reaches the widgets underneath; the tap itself acts on
  // release.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (onTap_) onTap_();
  }
  // A translucent dark wash dims the page beside the overlay.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 60)); }

 private:
  std::function<void()> onTap_;
};

QWidget* divider(QWidget* parent) {
  // A one-pixel vertical line; autoFillBackground makes the palette's Window colour actually get
  // painted.
  auto* line = new QWidget(parent);
  line->setFixedWidth(1);
  line->setAutoFillBackground(true);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(Theme::kGrey300));
  line->setPalette(pal);
  return line;
}

// Pictures of the grid: scaled down when decoded, a few dozen screens' worth kept.
ImageCache::Limits gridImageLimits() {
  // 48LL keeps each product in 64 bits; maxWidth 320 is the width that decoded pictures are scaled
  // down to.
  ImageCache::Limits limits;
  limits.memoryBytes = 48LL * 1024 * 1024;
  limits.downloadBytes = 4LL * 1024 * 1024;
  limits.maxWidth = 320;
  return limits;
}

}  // namespace

BillingScreen::BillingScreen(PageContext& context, const RouteArgument& argument, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto& services = context.services;
  Navigator* nav = &context.navigator;
  BillingHooks hooks;
  // A plain push stacks the route, while replace goes through Navigator::returnTo.
  hooks.push = [nav](const QString& route, const RouteArgument& arg) { nav->push(route, arg); };
  hooks.replace = [nav](const QString& route, const RouteArgument& arg) { nav->returnTo(route, arg); };
  hooks.confirm = [this](const QString& question, std::function<void(bool)> answer) {
    confirmationAlert(this, question, {}, std::move(answer));
  };
  hooks.toast = [this](const QString& text) { showToast(this, text); };
  hooks.chooseAddons = [this](const ProductModel& product,
                              std::function<void(std::optional<std::vector<AddonsModel>>)> done) {
    askAddons(this, product, std::move(done));
  };
  hooks.askQuantity = [this](std::function<void(std::optional<int64_t>)> done) { selectQty(this, std::move(done)); };
  // When the argument carries no order id, an empty id is passed.
  state_ = new BillingState(services, orderIdOf(argument).value_or(std::string()), std::move(hooks), this);

  images_ = new ImageCache(gridImageLimits(), this);
  images_->setBaseUrl(QUrl(QString::fromStdString(services.get<OrderService>().apiBaseUrl())));

  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(Theme::kGrey100));
  setPalette(pal);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
  orderPanel_ = new BillingSection(*state_, this);
  products_ = new BillingProductSection(*state_, images_, this);
  dividerA_ = divider(this);
  dividerB_ = divider(this);
  // This needs both sections and both dividers to exist, because placePanels adds all four to
  // row_.
  placePanels();

  // The overlay and barrier are children of the page but stay out of row_, so they float over the
  // panels and placeOverlay positions them.
  categories_ = new BillingCategorySection(*state_, this);
  // The barrier only tells the state to close. Its visibility then changes through
  // categoryPanelChanged, like every other open or close.
  barrier_ = new Barrier([this] { state_->setCategoryPanelOpen(false); }, this);
  categories_->hide();
  barrier_->hide();

  connect(state_, &BillingState::sideChanged, this, [this] { placePanels(); });
  connect(state_, &BillingState::categoryPanelChanged, this, [this](bool open) {
    categories_->setVisible(open);
    barrier_->setVisible(open);
    placeOverlay();
  });
  connect(state_, &BillingState::orderGone, this, [this] {
    // Said only when the order went from elsewhere: "Delete Order" on this page leaves the page at once.
    QTimer::singleShot(0, this, [this] {
      QWidget* current = context_.navigator.currentPage();
      // The current page can be this screen or a container that holds it.
      if (current == this || (current != nullptr && current->isAncestorOf(this)))
        showToast(this, QStringLiteral("This order is no longer open"));
    });
  });
  connect(products_, &BillingProductSection::filterSheetAsked, this, [this] { openFilterSheet(); });
  connect(products_, &BillingProductSection::settingsAsked, this, [this] { openSettings(); });
  connect(products_, &BillingProductSection::refreshAsked, this, [this] { syncHandler(context_.services); });
  connect(categories_, &BillingCategorySection::menuTypeDialogAsked, this, [this] { openMenuTypeDialog(); });
  connect(orderPanel_, &BillingSection::kotChipTapped, this, [this](int i) { openKot(i); });
  connect(orderPanel_, &BillingSection::guestMenuAsked, this,
          [this](const QString& id, QPoint at) { openGuestMenu(id, at); });
  // Each tick of TimerService::now updates the age label; the subscription is kept in
  // subscriptions_ for the screen's lifetime.
  subscriptions_.push_back(
      services.get<TimerService>().now.subscribe([this](const auto&) { orderPanel_->refreshAge(); }));

  customerTimer_.setSingleShot(true);
  customerTimer_.setInterval(kCustomerDelayMs);
  connect(&customerTimer_, &QTimer::timeout, this, [this] {
    // The order is checked when the timer fires, not at start, so an order that loads within the
    // delay is still seen.
    if (state_->order() && asksForCustomer(*state_->order())) openCustomerDialog();
  });
  customerTimer_.start();
  // The back action replaces the page with the home page's section of the order; it never just pops.
  for (QKeySequence key : {QKeySequence(Qt::Key_Back), QKeySequence(Qt::Key_Escape)}) {
    // WidgetWithChildrenShortcut makes Back and Escape act only while focus is inside this page.
    auto* back = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] {
      // While an AppDialog is open, the key is left to the dialog.
      if (AppDialog::topmost(this) == nullptr) state_->leave();
    });
  }
  // The filter is app-wide because presses are delivered to child widgets, not to this one; the
  // destructor removes it.
  qApp->installEventFilter(this);
}

BillingScreen::~BillingScreen() {
  // Removing the filter stops qApp from calling into a destroyed screen.
  qApp->removeEventFilter(this);
}

void BillingScreen::placePanels() {
  // The widgets stay (they are placed again below); the layout's items around them are ours to free.
  while (QLayoutItem* item = row_->takeAt(0)) delete item;
  // The order panel takes two fifths of the width, the products the rest.
  if (state_->orderPanelRight()) {
    // Stretches 3 and 2 split the width 3:2. For example, about 1000 px becomes 600 for products
    // and 400 for the order. dividerB_ always goes last.
    row_->addWidget(products_, 3);
    row_->addWidget(dividerA_);
    row_->addWidget(orderPanel_, 2);
    row_->addWidget(dividerB_);
  } else {
    row_->addWidget(orderPanel_, 2);
    row_->addWidget(dividerA_);
    row_->addWidget(products_, 3);
    row_->addWidget(dividerB_);
  }
}

void BillingScreen::placeOverlay() {
  // The overlay is kWidth wide at the left edge and the barrier covers the rest. Raising the
  // barrier first and then the categories keeps the overlay on top.
  categories_->setGeometry(0, 0, BillingCategorySection::kWidth, height());
  barrier_->setGeometry(BillingCategorySection::kWidth, 0, width() - BillingCategorySection::kWidth, height());
  barrier_->raise();
  categories_->raise();
}

void BillingScreen::resizeEvent(QResizeEvent* event) {
  // The overlay sits outside any layout, so it must be resized by hand along with the page.
  QWidget::resizeEvent(event);
  placeOverlay();
}

AppDialog* BillingScreen::openFilterSheet() {
  return showAppDialog(this, new NewCategorySection(*state_));
}

AppDialog* BillingScreen::openMenuTypeDialog() {
  return showAppDialog(this, new MenuTypeDialog(*state_));
}

AppDialog* BillingScreen::openSettings() {
  // Without a loaded order there are no settings to show, and nullptr is returned.
  if (!state_->order()) return nullptr;
  return showOrderSettings(this, context_.services, context_.navigator, state_->localId(), state_->orderPanelRight(),
                           [this](bool right) { state_->toggleSide(right); });
}

AppDialog* BillingScreen::openKot(int index) {
  const auto& order = state_->order();
  // The index is a position in kotList, as emitted by the chips, and is checked against the
  // current list before use.
  if (!order || index < 0 || index >= static_cast<int>(order->kotList.size())) return nullptr;
  const KotModel& kot = order->kotList[static_cast<std::size_t>(index)];
  // The reprint callback captures the state pointer and the KOT's id by value, not the KotModel
  // reference, which may not outlast a change to the order.
  return showAppDialog(this, new KotData(kot, *order, [state = state_, id = kot.localId] { state->reprintKot(id); }));
}

void BillingScreen::openGuestMenu(const QString& guestId, QPoint globalPos) {
  const auto& order = state_->order();
  if (!order) return;
  const std::string id = guestId.toStdString();
  const GuestModel* guest = nullptr;
  // The loop has no break, so with duplicate ids the last matching guest is used.
  for (const auto& g : order->guestList) {
    if (g.localId == id) guest = &g;
  }
  if (guest == nullptr) return;
  const QString name = QString::fromStdString(guest->name);
  const QString contact = QString::fromStdString(guest->contactNo);
  // Name, contact and notes are copied so the menu's actions hold no pointer into the order, which
  // may change before an item is chosen.
  const KotNotesModel notes = guest->kotNotes;
  auto* menu = new QMenu(this);
  // The menu frees itself once it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(Theme::font(17));
  menu->setStyleSheet(QStringLiteral("QMenu::item { padding: 12px 32px; }"));
  menu->addAction(QStringLiteral("Print Bill"));
  menu->addAction(QStringLiteral("Delete Guest"), this, [this, id] { state_->deleteGuest(id); });
  menu->addAction(QStringLiteral("Update Guest"), this, [this, id, name, contact] {
    askGuestDetails(this, name, contact,
                    [this, id](const QString& n, const QString& c) { state_->updateGuest(id, n, c); });
  });
  menu->addAction(QStringLiteral("Kot Notes"), this, [this, id, notes] {
    askGuestNotes(this, notes, [this, id](std::optional<KotNotesModel> edited) {
      if (edited) state_->setGuestNotes(id, *edited);
    });
  });
  menu->popup(globalPos);
}

AppDialog* BillingScreen::openOrderNotes() {
  return showAppDialog(this, new AddKotNotes(context_.services.get<OrderService>(), state_->localId()));
}

AppDialog* BillingScreen::openCustomerDialog() {
  const auto& order = state_->order();
  if (!order) return nullptr;
  std::vector<std::string> providers;
  // find returns a pointer and is null-checked; without a MarketplaceService the provider list is
  // empty.
  if (auto* market = context_.services.find<MarketplaceService>()) {
    for (const auto& name : market->providerNames) providers.push_back(name);
  }
  return askNewCustomer(this, order->orderType, std::move(providers),
                        [this](const QString& name, const QString& phone) { state_->saveCustomer(name, phone); });
}

bool BillingScreen::eventFilter(QObject* watched, QEvent* event) {
  // A horizontal swipe anywhere on the page opens or closes the category overlay, or leaves; the events
  // go on as usual.
  const auto type = event->type();
  // Only presses and releases matter; the start and end points alone decide a swipe.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Events for widgets outside this page, or while the page is hidden, are ignored.
  if (widget == nullptr || (widget != this && !isAncestorOf(widget)) || !isVisible()) return false;
  // No swipes are taken while a dialog is on top.
  if (AppDialog::topmost(this) != nullptr) return false;
  const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  if (type == QEvent::MouseButtonPress) {
    swipeStart_ = global;
    // A drag along the KOT strip scrolls it, and one in a field selects text: neither is a swipe. The
    // widget under the finger decides, also when the press is offered to its parents afterwards.
    QWidget* hit = childAt(mapFromGlobal(global));
    QWidget* strip = orderPanel_->kotStrip();
    swiping_ =
        hit == nullptr || (!(strip == hit || strip->isAncestorOf(hit)) && qobject_cast<QLineEdit*>(hit) == nullptr);
  } else if (swiping_) {
    swiping_ = false;
    const QPoint d = global - swipeStart_;
    // The drag must exceed kSwipeDistance horizontally and be more than twice as wide as it is
    // tall. For example, (120, 40) swipes right, but (90, 50) fails because 90 ≤ 100.
    if (std::abs(d.x()) > kSwipeDistance && std::abs(d.x()) > 2 * std::abs(d.y())) state_->swipe(d.x() > 0);
  }
  // The filter always returns false, so the events still reach their widgets.
  return false;
}

}  // namespace kelvora
