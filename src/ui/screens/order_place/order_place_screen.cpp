/*
 * Builds the home order page. The top bar holds the drawer button, table-status chips, the
 * table-group, sync and staff-menu buttons and a clean button. The body holds a printer warning,
 * the order-type buttons with KOT, a poll error line, and a scroll area over stacked sections for
 * dine-in, take-out, delivery, app orders and other orders. OrderPlaceState signals drive the
 * refresh methods, which each reread that state. When the online service has a positive poll
 * interval, a NewOrderPoll runs only while the page shows and an App Order button exists, feeding
 * a badge and a chime. An application-wide event filter turns vertical swipes into opening and
 * closing the menu. The overlays are placed by hand on each resize.
 */
#include "ui/screens/order_place/order_place_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtMath>

#include "services/new_branch_service.h"
#include "services/online_order_service.h"
#include "services/order_service.h"
#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/table_service.h"
#include "services/timer_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/banner_button.h"
#include "ui/common/chime.h"
#include "ui/common/clean_button.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/count_badge.h"
#include "ui/common/custom_button.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/toast.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/floor_model.h"
#include "ui/screens/order_place/main_drawer.h"
#include "ui/screens/order_place/new_order_poll.h"
#include "ui/screens/order_place/online_manage.h"
#include "ui/screens/order_place/online_manage_state.h"
#include "ui/screens/order_place/order_place_state.h"
#include "ui/screens/order_place/order_section.h"
#include "ui/screens/order_place/table_dialogs.h"
#include "ui/screens/sync/sync_button.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// The minimum vertical travel, in pixels, for eventFilter to count a press and release as a swipe.
constexpr int kSwipeDistance = 80;

// A legend chip in its status colour: it filters the floor by that status.
class StatusChip : public QAbstractButton {
 public:
  // The chip's text is set later by refreshChips; its size hint follows that text.
  StatusChip(TableStatusType status, QWidget* parent) : QAbstractButton(parent), status_(status) {
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(13, QFont::Bold));
  }
  QSize sizeHint() const override {
    // Width is the text's advance plus 24 of padding, so text 60 pixels wide gives an 84-pixel
    // chip; height is the touch size.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 24, Theme::kMinTouchSize};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 30-pixel-high pill centred vertically and inset 2 pixels at the sides; a radius of 15,
    // half its height, rounds the ends fully.
    const QRectF pill(2, (height() - 30) / 2.0, width() - 4, 30);
    QPainterPath path;
    path.addRoundedRect(pill, 15, 15);
    p.fillPath(path, QColor::fromRgba(getTableStatusColor(status_)));
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, text());
  }

 private:
  TableStatusType status_;
};

// A button of the body, large enough to hit at arm's length.
CustomButtonOptions bigButton(const QString& label, bool highlighted, std::function<void()> onTap) {
  CustomButtonOptions o;
  o.label = label;
  o.highlighted = highlighted;
  o.onTap = std::move(onTap);
  o.padding = {22, 12, 22, 12};
  o.fontSize = 17;
  return o;
}

// Three dots one above the other: the staff menu opens here.
QIcon moreIcon(const QColor& colour) {
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // Dots of radius 4.5 centred at x 24 and y 10, 24 and 38.
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(24, 10 + i * 14), 4.5, 4.5);
  return QIcon(pixmap);
}

// A table with a "+": opens "Add Table Group".
QIcon tableGroupIcon(const QColor& colour) {
  QPixmap pixmap(96, 96);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 8, Qt::SolidLine, Qt::RoundCap));
  // A table top and two legs, then a plus whose strokes cross at (78, 28).
  p.drawLine(QPointF(10, 46), QPointF(66, 46));
  p.drawLine(QPointF(20, 46), QPointF(16, 82));
  p.drawLine(QPointF(56, 46), QPointF(60, 82));
  p.drawLine(QPointF(78, 14), QPointF(78, 42));
  p.drawLine(QPointF(64, 28), QPointF(92, 28));
  return QIcon(pixmap);
}

// The light red card of the printer warning; a tap anywhere on it opens the printer settings.
class WarningCard : public QWidget {
 public:
  WarningCard(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 10, 6);
    auto* text = new QLabel(QStringLiteral("Printer setup not done yet"), this);
    text->setFont(Theme::font(17, QFont::DemiBold));
    text->setStyleSheet(QStringLiteral("color: #B71C1C;"));
    // Both labels let mouse events through, so presses reach the card itself and its
    // mouseReleaseEvent runs.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text);
    row->addStretch();
    auto* setup = new QLabel(QStringLiteral("Setup Printer"), this);
    setup->setFont(Theme::font(15, QFont::DemiBold));
    setup->setStyleSheet(QStringLiteral("background: white; color: #B71C1C; border-radius: 6px; padding: 8px 14px;"));
    setup->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(setup);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, QColor(0xFF, 0xCD, 0xD2));  // red, shade 100
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // onTap_ runs only when the release lands inside the card, so dragging off it and letting go
    // does nothing.
    if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// Takes every tap on the body while the menu is open, and closes the menu.
class InertLayer : public QWidget {
 public:
  InertLayer(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {}

 protected:
  // Accepting the press keeps it from the widgets beneath and lets this layer receive the matching
  // release.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (onTap_) onTap_();
  }
  // A light dim of alpha 40, against 110 for the drawer's barrier.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 40)); }

 private:
  std::function<void()> onTap_;
};

// The dimmed barrier beside the open drawer: a tap closes it.
class DrawerLayer : public QWidget {
 public:
  DrawerLayer(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (onTap_) onTap_();
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 110)); }

 private:
  std::function<void()> onTap_;
};

}  // namespace

OrderPlaceScreen::OrderPlaceScreen(PageContext& context, const RouteArgument& argument, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto& services = context.services;
  Navigator& nav = context.navigator;
  state_ = new OrderPlaceState(
      services, [&nav](const QString& route, const RouteArgument& arg) { nav.push(route, arg); }, argument, this);
  floor_ = new FloorModel(services.get<TableService>(), services.get<OrderService>(), this);
  auto& timer = services.get<TimerService>();
  // Each call reads the timer's current value; the sections use it for their order ages.
  auto now = [&timer] { return timer.now.get(); };

  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(Theme::kGrey100));
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  topBar_ = new QWidget(this);
  topBar_->setAutoFillBackground(true);
  QPalette white = topBar_->palette();
  white.setColor(QPalette::Window, Qt::white);
  topBar_->setPalette(white);
  topBar_->setFixedHeight(Theme::kTitleBarHeight + 8);
  auto* bar = new QHBoxLayout(topBar_);
  bar->setContentsMargins(8, 4, 8, 4);
  buildTopBar(bar);
  layout->addWidget(topBar_);

  body_ = new QWidget(this);
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(16, 12, 60, 0);
  bodyLayout->setSpacing(10);
  warning_ = new WarningCard([this] { state_->openRoute(QStringLiteral("/printer-manage")); }, body_);
  bodyLayout->addWidget(warning_);
  typeRow_ = new QHBoxLayout();
  typeRow_->setSpacing(8);
  // KOT is created once here; refreshTypeButtons takes it out of and puts it back into typeRow_ on
  // every rebuild, always after the type buttons.
  kot_ = new CustomButton(bigButton(QStringLiteral("KOT"), true, [this] { state_->openRoute(QStringLiteral("/kot")); }),
                          body_);
  bodyLayout->addLayout(typeRow_);
  pollError_ = new QLabel(body_);
  pollError_->setFont(Theme::font(13));
  pollError_->setStyleSheet(QStringLiteral("color: #B71C1C;"));
  pollError_->setWordWrap(true);
  pollError_->hide();
  bodyLayout->addWidget(pollError_);

  scroll_ = new QScrollArea(body_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  // The stack gets no parent here; scroll_->setWidget takes it below.
  sections_ = new QStackedWidget();
  sections_->setAutoFillBackground(false);
  dineIn_ = new DineInManage(*state_, *floor_, now, sections_);
  sections_->addWidget(dineIn_);
  const auto& orders = services.get<OrderService>().orderList.view();
  for (OrderType type : {OrderType::TAKE_OUT, OrderType::DELIVERY}) {
    auto* section = new OrderSection(*state_, orders, type, true, now, sections_);
    orderSections_[type] = section;
    sections_->addWidget(section);
    // A long press on a take-out or delivery order shows the app order of that local order, if it
    // has one.
    connect(section, &OrderSection::orderLongPressed, this,
            [this](const PosOrderModel& order) { showAppOrderOf(this, order); });
  }
  online_ = new OnlineManage(services, *state_, now, sections_);
  // section(APP_ORDER) gives the accepted-orders section inside OnlineManage, while the stack
  // shows online_ itself.
  orderSections_[OrderType::APP_ORDER] = online_->acceptedSection();
  sections_->addWidget(online_);
  other_ = new OtherManage(sections_);
  sections_->addWidget(other_);
  scroll_->setWidget(sections_);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  bodyLayout->addWidget(scroll_, 1);
  layout->addWidget(body_, 1);

  // The banner toggles the menu and the inert layer only closes it. Both are children of body_
  // placed in placeOverlays, and refreshMenu shows one or the other.
  banner_ = new BannerButton([this] { state_->setMenuOpen(!state_->menuOpen()); }, body_);
  inert_ = new InertLayer([this] { state_->setMenuOpen(false); }, body_);
  inert_->hide();

  // The drawer and its barrier are children of the whole screen, so they cover the top bar as well
  // as the body.
  drawerLayer_ = new DrawerLayer([this] { closeDrawer(); }, this);
  drawerLayer_->hide();
  drawer_ = new MainDrawer(
      services.get<NewBranchService>(), [this](const QString& route) { state_->openRoute(route); }, this);
  drawer_->hide();

  connect(state_, &OrderPlaceState::changed, this, [this] {
    refreshTopBar();
    refreshTypeButtons();
    // The dine-in floor is rebuilt only when the admin state differs from the one it was built
    // for.
    if (dineIn_->builtForAdmin() != state_->isAdmin()) dineIn_->rebuild();
  });
  connect(state_, &OrderPlaceState::selectedOrderTypeChanged, this, [this] { refreshSection(); });
  connect(state_, &OrderPlaceState::tableStatusFilterChanged, this, [this] {
    dineIn_->setStatusFilter(state_->tableStatusFilter());
    refreshChips();
  });
  connect(state_, &OrderPlaceState::menuOpenChanged, this, [this] { refreshMenu(); });
  connect(state_, &OrderPlaceState::refused, this, [this](const QString& text) { showToast(this, text); });
  auto& online = services.get<OnlineOrderService>();
  // With an interval of zero or less there is no chime, poll or badge. poll_ stays null, and every
  // poll method below checks for that.
  if (online.newOrderPollInterval().count() > 0) {
    chime_ = new Chime(this);
    poll_ = new NewOrderPoll(
        online, online.newOrderPollInterval(), [this] { chime_->play(); }, this);
    connect(poll_, &NewOrderPoll::unseenChanged, this, [this] { refreshBadge(); });
    connect(poll_, &NewOrderPoll::errorChanged, this, [this](const QString& error) {
      pollError_->setText(error);
      pollError_->setVisible(!error.isEmpty());
    });
    connect(&online_->state(), &OnlineManageState::filtersChanged, this, [this] { refreshPollView(); });
    // List changes go straight to the poll's own slot, with no screen code between.
    connect(&online_->state(), &OnlineManageState::listChanged, poll_, &NewOrderPoll::listChanged);
  }
  connect(dineIn_, &DineInManage::addTablesAsked, this, [this](int group) { openAddTable(group); });
  connect(dineIn_, &DineInManage::removeTableAsked, this,
          [this](int group, const TableModel& table) { askRemoveTable(group, table); });
  // Each timer tick refreshes the ages of the section on show; refreshAges does nothing while the
  // page is hidden.
  subscriptions_.push_back(timer.now.subscribe([this](const auto&) { refreshAges(); }));
  // The filter sees mouse events for every widget of the application, so swipes are noticed
  // whatever child is under the finger. The destructor removes it again.
  qApp->installEventFilter(this);

  // refreshTypeButtons must run before refreshSection, which highlights the buttons it built.
  refreshTopBar();
  refreshTypeButtons();
  refreshSection();
  refreshChips();
  refreshMenu();
}

OrderPlaceScreen::~OrderPlaceScreen() {
  qApp->removeEventFilter(this);
}

void OrderPlaceScreen::buildTopBar(QHBoxLayout* bar) {
  auto* drawerButton = new IconButton(
      Icons::menu(), [this] { openDrawer(); }, topBar_);
  drawerButton->setToolTip(tr("Menu"));
  drawerButton_ = drawerButton;
  bar->addWidget(drawerButton);
  bar->addSpacing(8);
  for (TableStatusType status : kAllTableStatuses) {
    auto* chip = new StatusChip(status, topBar_);
    // The chip only reports the tap; the filter comes back through tableStatusFilterChanged, which
    // updates the floor and the chip labels.
    connect(chip, &QAbstractButton::clicked, this, [this, status] { state_->tapStatusChip(status); });
    chips_[status] = chip;
    bar->addWidget(chip);
  }
  bar->addStretch();
  auto* group = new IconButton(
      tableGroupIcon(Theme::primary()), [this] { openAddTableGroup(); }, topBar_);
  group->setToolTip(tr("Add Table Group"));
  tableGroup_ = group;
  bar->addWidget(group);
  sync_ = new SpinningSyncButton(topBar_);
  connect(sync_, &QAbstractButton::clicked, this, [this] {
    sync_->spin();
    state_->sync();
  });
  bar->addWidget(sync_);
  staffMenu_ = new QMenu(this);
  staffMenu_->setFont(Theme::font(17));
  staffMenu_->setStyleSheet(QStringLiteral("QMenu::item { padding: 12px 32px; }"));
  staffMenu_->addAction(QStringLiteral("End Shift"), this, [this] { state_->endShift(); });
  staffMenu_->addAction(QStringLiteral("Logout"), this, [this] { state_->logout(); });
  CustomButtonOptions staff =
      bigButton({}, false, [this] { staffMenu_->popup(staff_->mapToGlobal(QPoint(0, staff_->height()))); });
  staff.icon = moreIcon(Qt::black);
  staff.fontSize = 16;
  staff.padding = {14, 8, 10, 8};
  staff_ = new CustomButton(staff, topBar_);
  bar->addWidget(staff_);
  auto& settings = context_.services.get<SettingsService>();
  // settings is captured by reference from the service registry held by the page context.
  bar->addWidget(new CleanButton([&settings] { settings.clearAllData(); }, topBar_));
}

void OrderPlaceScreen::refreshTopBar() {
  tableGroup_->setVisible(state_->showsTableGroupButton());
  staff_->setLabel(state_->staffLabel());
  warning_->setVisible(state_->showsPrinterWarning());
}

void OrderPlaceScreen::refreshTypeButtons() {
  // The old buttons are freed with deleteLater, so a button whose own tap led to this rebuild is
  // not deleted while its handler runs.
  for (auto* b : typeButtons_) {
    typeRow_->removeWidget(b);
    b->deleteLater();
  }
  typeButtons_.clear();
  // KOT is taken out first, so the loop that follows frees only the leftover spacing and stretch
  // items.
  typeRow_->removeWidget(kot_);
  while (typeRow_->count() > 0) delete typeRow_->takeAt(0);
  for (const auto& tb : state_->typeButtons()) {
    const OrderType type = tb.type;
    auto* button =
        new CustomButton(bigButton(tb.label, tb.selected, [this, type] { state_->selectOrderType(type); }), body_);
    // The order-type name kept as a property is how typeButton and refreshSection find and
    // highlight a button.
    button->setProperty("orderType", QString::fromLatin1(orderTypeName(type).data()));
    typeButtons_.push_back(button);
    typeRow_->addWidget(button);
  }
  typeRow_->addSpacing(12);
  typeRow_->addWidget(kot_);
  typeRow_->addStretch();
  // The badge sits on the App Order button; the old one went with its button.
  badge_ = nullptr;
  // The badge is made only when polling exists and the register shows an App Order button.
  if (CustomButton* app = poll_ ? typeButton(OrderType::APP_ORDER) : nullptr) badge_ = new CountBadge(app);
  refreshBadge();
  refreshPollRunning();
}

void OrderPlaceScreen::refreshPollRunning() {
  if (poll_ == nullptr) return;
  // Polled only while the page shows, and only for a register that takes web-app orders.
  if (isVisible() && typeButton(OrderType::APP_ORDER) != nullptr) {
    poll_->start();
  } else {
    poll_->stop();
  }
}

void OrderPlaceScreen::refreshBadge() {
  if (badge_ != nullptr && poll_ != nullptr) badge_->setCount(poll_->unseen());
}

void OrderPlaceScreen::refreshPollView() {
  if (poll_ == nullptr) return;
  // Only the whole New Order list is in view: with a booking type picked, the others are not seen.
  poll_->setInView(isVisible() && currentSection() == online_ &&
                   online_->state().status() == AppOrderStatus::NEW_ORDER &&
                   online_->state().type() == AppOrderType::ALL);
}

void OrderPlaceScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshPollView();
  refreshPollRunning();
}

void OrderPlaceScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Another page over this one: the poll waits until the page shows again.
  refreshPollRunning();
  refreshPollView();
}

CustomButton* OrderPlaceScreen::typeButton(OrderType type) const {
  for (auto* b : typeButtons_) {
    if (b->property("orderType").toString() == QString::fromLatin1(orderTypeName(type).data())) return b;
  }
  return nullptr;
}

OrderSection* OrderPlaceScreen::section(OrderType type) const {
  auto it = orderSections_.find(type);
  return it == orderSections_.end() ? nullptr : it->second;
}

QWidget* OrderPlaceScreen::currentSection() const {
  return sections_->currentWidget();
}

void OrderPlaceScreen::refreshSection() {
  // ONLINE_ORDER shows other_, APP_ORDER shows online_, a type with an OrderSection shows that
  // section, and any other type falls back to dine-in.
  const OrderType type = state_->selectedOrderType();
  QWidget* shown = dineIn_;
  if (type == OrderType::ONLINE_ORDER)
    shown = other_;
  else if (type == OrderType::APP_ORDER)
    shown = online_;
  else if (auto* s = section(type))
    shown = s;
  // opened is true on a switch to another section, and on the very first call even if the stack
  // already shows that widget. So an App Order selection at start still calls open().
  const bool opened = sections_->currentWidget() != shown || !sectionOpened_;
  sectionOpened_ = true;
  sections_->setCurrentWidget(shown);
  // The app order section starts over, and fetches, each time it is shown.
  if (opened && shown == online_) online_->open();
  for (int i = 0; i < sections_->count(); ++i) {
    // Only the shown section takes room, so the page scrolls over it alone.
    QWidget* w = sections_->widget(i);
    w->setSizePolicy(QSizePolicy::Expanding, w == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  // With the other sections ignored vertically, adjustSize gives the stack the shown section's
  // height.
  sections_->adjustSize();
  for (auto* b : typeButtons_) {
    b->setHighlighted(b->property("orderType").toString() == QString::fromLatin1(orderTypeName(type).data()));
  }
  // The table-group button is shown or hidden again here because it depends on the section shown.
  tableGroup_->setVisible(state_->showsTableGroupButton());
  refreshPollView();
}

QAbstractButton* OrderPlaceScreen::statusChip(TableStatusType status) const {
  auto it = chips_.find(status);
  return it == chips_.end() ? nullptr : it->second;
}

void OrderPlaceScreen::refreshChips() {
  for (auto& [status, chip] : chips_) {
    chip->setText(state_->chipLabel(status));
    // A new label changes the chip's size hint, so its layout must measure it again.
    chip->updateGeometry();
  }
}

void OrderPlaceScreen::refreshMenu() {
  const bool open = state_->menuOpen();
  banner_->setVisible(!open);
  inert_->setVisible(open);
  // Raising the open inert layer puts it above the body's other children, so it takes their taps.
  if (open) inert_->raise();
  placeOverlays();
}

void OrderPlaceScreen::placeOverlays() {
  const QSize b = banner_->sizeHint();
  // The banner sits at the body's right edge, 8 pixels from the top, at its preferred size, and is
  // raised over the sections.
  banner_->setGeometry(body_->width() - b.width(), 8, b.width(), b.height());
  banner_->raise();
  inert_->setGeometry(body_->rect());
  drawerLayer_->setGeometry(rect());
  // The drawer keeps its fixed width at the left and spans the screen's full height.
  drawer_->setGeometry(0, 0, MainDrawer::kWidth, height());
}

void OrderPlaceScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeOverlays();
}

void OrderPlaceScreen::openDrawer() {
  placeOverlays();
  drawerLayer_->show();
  drawerLayer_->raise();
  drawer_->show();
  drawer_->raise();
}

void OrderPlaceScreen::closeDrawer() {
  drawer_->hide();
  drawerLayer_->hide();
}

bool OrderPlaceScreen::drawerOpen() const {
  return drawer_->isVisible();
}

void OrderPlaceScreen::askRemoveTable(int group, const TableModel& table) {
  // A group index outside the floor's groups is ignored before floor_->group is read.
  if (group < 0 || group >= floor_->groupCount()) return;
  const QString question = OrderPlaceState::removeTableQuestion(floor_->group(group), table);
  // The table is captured by value, so the confirmation's callback holds its own copy.
  confirmationAlert(this, question, [this, table] { state_->removeTable(table); });
}

void OrderPlaceScreen::openAddTableGroup() {
  showAppDialog(this, new AddTableGroup(*state_));
}

void OrderPlaceScreen::openAddTable(int group) {
  if (group < 0 || group >= floor_->groupCount()) return;
  const auto& g = floor_->group(group);
  // The group's current table count is passed on; a group with 4 tables gives 4.
  showAppDialog(this, new AddTable(*state_, g.id, static_cast<int>(g.tables.size())));
}

int OrderPlaceScreen::refreshAges() {
  // A hidden page refreshes nothing and returns 0; otherwise the count is whatever the shown
  // section's refreshAges returns.
  if (!isVisible()) return 0;
  QWidget* shown = currentSection();
  if (shown == dineIn_) return dineIn_->refreshAges();
  if (shown == online_) return online_->refreshAges();
  for (auto& [type, s] : orderSections_) {
    if (s == shown) return s->refreshAges();
  }
  return 0;
}

bool OrderPlaceScreen::eventFilter(QObject* watched, QEvent* event) {
  // A swipe down anywhere on the page opens the menu, a swipe up closes it; the events go on as usual.
  const auto type = event->type();
  // Only presses and releases matter, and the filter always returns false, so no event is held
  // back.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only widgets of this page count, and only while it shows.
  if (widget == nullptr || (widget != this && !isAncestorOf(widget)) || !isVisible()) return false;
  const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  if (type == QEvent::MouseButtonPress) {
    swipeStart_ = global;
    swiping_ = true;
  } else if (swiping_) {
    swiping_ = false;
    const QPoint d = global - swipeStart_;
    // For d = (30, -120), 120 is over 80 and over 60, so the menu closes. For d = (100, 90), 90 is
    // not over 200, so nothing happens.
    if (std::abs(d.y()) > kSwipeDistance && std::abs(d.y()) > 2 * std::abs(d.x())) state_->setMenuOpen(d.y() > 0);
  }
  return false;
}

}  // namespace kelvora
