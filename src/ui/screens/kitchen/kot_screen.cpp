/*
 * Builds the KOT screen: a title bar with type buttons, a search field and its toggle, and a body
 * holding either the card view or an empty-state label. The cards come from the state object
 * through an ObservableListModel and KotCardFilter, which asks the state which cards to show. Taps
 * in the view and edits in the bar go to the state, and its filterChanged and searchOpenChanged
 * signals bring the proxy and the bar back in step. A timer subscription repaints the ages.
 */
#include "ui/screens/kitchen/kot_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "core/models/order_type.h"
#include "services/service_registry.h"
#include "services/timer_service.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/screens/kitchen/kot_card_delegate.h"
#include "ui/screens/kitchen/kot_card_view.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// Any role other than these three gives an empty QVariant.
QVariant cardData(const KotCardPtr& card, int role) {
  switch (role) {
    case KotCardRole:
      return QVariant::fromValue(card);
    case TitleRole:
      return card->name;
    case IdRole:
      return QString::fromStdString(card->kotId);
    default:
      return {};
  }
}

}  // namespace

KotCardFilter::KotCardFilter(const KotScreenState& state, QObject* parent)
    : QSortFilterProxyModel(parent), state_(state) {}

void KotCardFilter::refilter() {
  // runs_ counts the refilters, so filterRuns shows how often the rows were filtered again.
  ++runs_;
  invalidateRowsFilter();
}

bool KotCardFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const KotCardPtr card = sourceModel()->index(sourceRow, 0, sourceParent).data(KotCardRole).value<KotCardPtr>();
  // Rows without a card are hidden.
  return card && state_.shows(*card);
}

KotScreen::KotScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  KotScreenHooks hooks;
  // The state reaches confirmation dialogs and toasts only through these callbacks.
  hooks.confirm = [this](const QString& question, std::function<void()> onYes) {
    confirmationAlert(this, question, std::move(onYes));
  };
  hooks.toast = [this](const QString& text) { showToast(this, text); };
  state_ = new KotScreenState(context.services, std::move(hooks), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new TitleBar(QStringLiteral("KOT"), this);
  Navigator* nav = &context.navigator;
  // Back is offered only when the navigator has a page to go back to.
  if (nav->depth() > 1) bar->setLeadingAction(Icons::back(), [nav] { nav->back(); });

  typeRow_ = new QWidget(bar);
  auto* types = new QHBoxLayout(typeRow_);
  types->setContentsMargins(0, 0, 0, 0);
  types->setSpacing(0);
  for (OrderType type : kAllOrderTypes) {
    auto* button = new CustomButton(
        KotScreenState::typeFilterLabel(type), false, [this, type] { state_->tapTypeFilter(type); }, typeRow_);
    types->addWidget(button);
    // typeButtons_[i] matches kAllOrderTypes[i]; showFilter relies on this order for highlighting.
    typeButtons_.push_back(button);
  }
  bar->addTrailingWidget(typeRow_);
  search_ = new QLineEdit(bar);
  search_->setPlaceholderText(QStringLiteral("Search"));
  search_->setFixedWidth(300);
  search_->setMinimumHeight(Theme::kMinTouchSize);
  search_->setClearButtonEnabled(true);
  bar->addTrailingWidget(search_);
  // Hidden until showFilter finds the search open.
  search_->hide();
  searchButton_ = new IconButton(
      Icons::search(), [this] { state_->toggleSearch(); }, bar);
  bar->addTrailingWidget(searchButton_);
  layout->addWidget(bar);

  auto* body = new QWidget(this);
  body->setAutoFillBackground(true);
  QPalette pal = body->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(Theme::kGrey100));
  body->setPalette(pal);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(8, 8, 8, 0);
  auto& timer = context.services.get<TimerService>();
  // The delegate asks the timer service for the current time at each paint; the view becomes the
  // delegate's parent.
  view_ = new KotCardView(new KotCardDelegate([&timer] { return timer.now.get(); }), body);
  view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  model_ = new ObservableListModel<KotCardPtr>(state_->cards(), cardData, this);
  filter_ = new KotCardFilter(*state_, this);
  filter_->setSourceModel(model_);
  view_->setModel(filter_);
  bodyLayout->addWidget(view_);
  empty_ = new QLabel(QStringLiteral("No open KOTs"), body);
  empty_->setFont(Theme::font(18));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setStyleSheet(QStringLiteral("color: #757575;"));
  bodyLayout->addWidget(empty_);
  layout->addWidget(body, 1);

  // Rows are filtered again before the bar and the empty label are brought up to date.
  connect(state_, &KotScreenState::filterChanged, this, [this] {
    filter_->refilter();
    showFilter();
  });
  connect(state_, &KotScreenState::searchOpenChanged, this, [this](bool) { showFilter(); });
  connect(search_, &QLineEdit::textChanged, state_, &KotScreenState::setSearchText);
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    // Any change in the shown rows may empty or fill the list.
    connect(filter_, signal, this, [this] { updateEmpty(); });
  }
  connect(filter_, &QAbstractItemModel::modelReset, this, [this] { updateEmpty(); });
  connect(filter_, &QAbstractItemModel::layoutChanged, this, [this] { updateEmpty(); });
  connect(view_, &KotCardView::lineTapped, this,
          [this](const QString& kotId, const QString& lineId, const QPoint& at) { openLineMenu(kotId, lineId, at); });
  connect(view_, &KotCardView::completeTapped, this,
          [this](const QString& kotId) { state_->complete(kotId.toStdString()); });
  // Each tick of the timer's time marks the visible ages dirty; the subscription is kept with the
  // screen.
  subscriptions_.push_back(timer.now.subscribe([this](const auto&) { view_->refreshAges(); }));
  // Brings the bar and the empty label in line with the state's initial values.
  showFilter();
}

void KotScreen::showFilter() {
  const bool searching = state_->searchOpen();
  // The type buttons and the search field share the bar, so only one of them shows.
  typeRow_->setVisible(!searching);
  search_->setVisible(searching);
  if (searching) search_->setFocus();
  searchButton_->setIcon(searching ? Icons::close() : Icons::search());
  for (std::size_t i = 0; i < typeButtons_.size(); ++i) {
    typeButtons_[i]->setHighlighted(state_->orderTypeFilter() == kAllOrderTypes[i]);
  }
  updateEmpty();
}

void KotScreen::updateEmpty() {
  const bool none = filter_->rowCount() == 0;
  // Tells "no KOTs at all" apart from "KOTs all filtered out".
  empty_->setText(state_->cards().empty() ? QStringLiteral("No open KOTs")
                                          : QStringLiteral("No KOT matches the search or filter"));
  empty_->setVisible(none);
  view_->setVisible(!none);
}

QMenu* KotScreen::openLineMenu(const QString& kotId, const QString& lineId, const QPoint& globalPos) {
  auto* menu = new QMenu(this);
  // The menu deletes itself once closed, so each tap makes a new one.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(Theme::font(16, QFont::Bold));
  menu->setStyleSheet(QStringLiteral("QMenu::item { padding: 12px 32px; }"));
  const std::string kot = kotId.toStdString();
  const std::string line = lineId.toStdString();
  for (KotProcessType type : {KotProcessType::COOKING, KotProcessType::READY}) {
    const std::string_view name = kotProcessTypeName(type);
    menu->addAction(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), this,
                    [this, kot, line, type] { state_->setLineState(kot, line, type); });
  }
  // popup does not block; the menu is returned at once.
  menu->popup(globalPos);
  return menu;
}

}  // namespace kelvora
