/*
 * Builds the payment screen's guest and item pane from PaymentState. Whenever the state emits
 * changed, the pane is torn down and built again. Each listed guest gets a coloured card that
 * passes taps to state_.tapGuest; below it come tiles for its fired lines and one red card per
 * split share. Only the selected guest's card has a dots button, and its menu is built fresh on
 * each tap; the menu actions and the split and details dialogs all call back into PaymentState.
 * Cards carry dynamic properties ("guestId", "shareText") so guestCards, guestCard and shareTexts
 * can find them by scanning the layout.
 */
#include "ui/screens/payment/payment_product_section.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

#include "core/order/money.h"
#include "services/customer_service.h"
#include "services/order_service.h"
#include "services/service_registry.h"
#include "ui/common/custom_button.h"
#include "ui/common/icon_button.h"
#include "ui/common/theme.h"
#include "ui/order/add_customer.h"
#include "ui/order/item_options.h"
#include "ui/screens/payment/payment_state.h"

namespace kelvora {

namespace {

// Background of a guest card that is not the order's selected guest; the selected one uses
// Theme::primary().
const QColor kBlueGrey(0x54, 0x6E, 0x7A);
// Background of every split share card.
const QColor kShareRed(0xC6, 0x28, 0x28);

// A coloured card; a tap anywhere on it (outside its buttons) runs `onTap`.
class GuestCard : public QFrame {
 public:
  // The object name scopes the stylesheet selector to this frame, so child labels and buttons do
  // not take on its background or rounded border.
  GuestCard(const QColor& color, std::function<void()> onTap, QWidget* parent)
      : QFrame(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("guestCard"));
    setStyleSheet(QStringLiteral("#guestCard { background: %1; border-radius: 8px; }").arg(color.name()));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(Theme::kMinTouchSize + 8);
  }

 protected:
  // The tap fires on release, and only while the pointer is still inside the card, so pressing and
  // dragging off the card cancels it.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// Mouse events pass through these labels, so a tap on a guest's name or tick still reaches the
// GuestCard underneath.
QLabel* whiteText(const QString& text, int size, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setFont(Theme::font(size, bold ? QFont::Bold : QFont::Normal));
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// Draws three white dots of radius 4.5 stacked on a transparent 48x48 pixmap, centred at x 24 and
// at y 10, 24 and 38.
QIcon dotsIcon() {
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(24, 10 + i * 14), 4.5, 4.5);
  return QIcon(pixmap);
}

// Shows "quantity X name" with the line total, which is price times quantity; for example, 3 at
// 2.50 shows numToAmount(7.5). Each addon is listed below it, indented and in grey, and addon
// prices are not added to the total shown.
QWidget* lineTile(const ProductQty& line, QWidget* parent) {
  auto* tile = new QWidget(parent);
  auto* layout = new QVBoxLayout(tile);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(1);
  auto* row = new QHBoxLayout();
  auto* name = new QLabel(
      QString::number(line.quantity) + QStringLiteral(" X ") + QString::fromStdString(line.productName), tile);
  name->setFont(Theme::font(15));
  name->setWordWrap(true);
  auto* amount = new QLabel(QString::fromStdString(numToAmount(line.price * static_cast<double>(line.quantity))), tile);
  amount->setFont(Theme::font(15, QFont::DemiBold));
  row->addWidget(name, 1);
  row->addWidget(amount);
  layout->addLayout(row);
  for (const auto& addon : line.addons) {
    auto* a = new QLabel(QString::fromStdString(addon.name()), tile);
    a->setFont(Theme::font(13));
    a->setStyleSheet(QStringLiteral("color: #616161;"));
    a->setContentsMargins(16, 0, 0, 0);
    layout->addWidget(a);
  }
  return tile;
}

}  // namespace

// The scroll area holds a single holder widget, and list_ is that holder's layout; rebuild fills
// only list_. The pane subscribes to changed before the first build so it never misses an update.
PaymentProductSection::PaymentProductSection(PaymentState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setFixedWidth(kWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget(scroll);
  list_ = new QVBoxLayout(holder);
  list_->setContentsMargins(8, 8, 8, 8);
  list_->setSpacing(6);
  scroll->setWidget(holder);
  outer->addWidget(scroll);
  connect(&state_, &PaymentState::changed, this, &PaymentProductSection::rebuild);
  rebuild();
}

void PaymentProductSection::rebuild() {
  // takeAt(0) until the layout is empty removes widgets, spacers and the stretch alike. Widgets go
  // through deleteLater, so a card or button whose own tap led to this rebuild is not destroyed
  // while its handler is still running.
  while (QLayoutItem* item = list_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  // The old chip and menu button are being deleted, so these pointers are cleared; they are set
  // again only if the new build creates them.
  menuButton_ = nullptr;
  removeSplit_ = nullptr;
  const auto& order = state_.order();
  QWidget* holder = list_->parentWidget();
  // Without an order the pane shows only this message. guestCards and shareTexts then return
  // nothing, and menuButton and removeSplitChip return null.
  if (!order) {
    auto* gone = new QLabel(QStringLiteral("This order is no longer stored on this terminal."), holder);
    gone->setWordWrap(true);
    gone->setFont(Theme::font(16));
    list_->addWidget(gone);
    list_->addStretch();
    return;
  }
  // The share text is computed once and printed on every share card.
  const QString share = state_.splitShareText();
  for (const GuestModel* guest : state_.listedGuests()) {
    // The guest id is copied into the tap lambda as a string, so the tap does not depend on the
    // guest pointer after this rebuild.
    const bool selected = order->guestId == guest->localId;
    const std::string id = guest->localId;
    auto* card = new GuestCard(
        selected ? Theme::primary() : kBlueGrey, [this, id] { state_.tapGuest(id); }, holder);
    card->setProperty("guestId", QString::fromStdString(id));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 4, 4, 4);
    row->addWidget(whiteText(QStringLiteral("\u2714"), 16, card));
    QString name = QString::fromStdString(guest->name);
    if (guest->isWholeTable) name += QStringLiteral(" *");
    auto* nameLabel = whiteText(name, 16, card, true);
    nameLabel->setWordWrap(true);
    row->addWidget(nameLabel, 1);
    if (guest->isPaid) {
      auto* paid = whiteText(QStringLiteral("PAID"), 13, card, true);
      paid->setStyleSheet(QStringLiteral("color: white; background: #1B5E20; border-radius: 4px; padding: 2px 6px;"));
      row->addWidget(paid);
    }
    // The chip appears only on the whole-table card, and only while the order has split guests. If
    // several cards qualify, removeSplit_ keeps the last one.
    if (guest->isWholeTable && !order->splitGuestList.empty()) {
      CustomButtonOptions o;
      o.label = QStringLiteral("REMOVE SPLIT");
      o.fontSize = 12;
      o.padding = {6, 4, 6, 4};
      o.onTap = [this] { state_.askRemoveSplit(); };
      auto* chip = new CustomButton(o, card);
      removeSplit_ = chip;
      row->addWidget(chip);
    }
    // The menu is built when the button is tapped, not here, so it reflects the state at that
    // moment. It pops up under the button's bottom-left corner.
    if (selected) {
      auto* menu = new IconButton(dotsIcon(), {}, card);
      menu->setOnTap([this, menu] {
        QMenu* m = buildMenu();
        m->popup(menu->mapToGlobal(QPoint(0, menu->height())));
      });
      menuButton_ = menu;
      row->addWidget(menu);
    }
    list_->addWidget(card);
    // The share cards are added inside the loop over guests, so they repeat under every listed
    // guest. For example, 2 guests and 3 splits give 6 share cards, and shareTexts returns all
    // six.
    for (const auto& line : guest->firedPds) list_->addWidget(lineTile(line, holder));
    for (const auto& split : order->splitGuestList) {
      auto* shareCard = new QFrame(holder);
      shareCard->setObjectName(QStringLiteral("shareCard"));
      shareCard->setStyleSheet(
          QStringLiteral("#shareCard { background: %1; border-radius: 6px; }").arg(kShareRed.name()));
      auto* shareRow = new QHBoxLayout(shareCard);
      shareRow->setContentsMargins(10, 8, 10, 8);
      shareRow->addWidget(whiteText(QString::fromStdString(split.name), 15, shareCard), 1);
      shareRow->addWidget(whiteText(share, 15, shareCard, true));
      // Read back by shareTexts as "name : share".
      shareCard->setProperty("shareText", QString::fromStdString(split.name) + QStringLiteral(" : ") + share);
      list_->addWidget(shareCard);
    }
  }
  list_->addStretch();
}

// Only widgets tagged with "guestId" count, which skips line tiles and share cards. Because
// rebuild has already taken the old widgets out of list_, widgets still waiting for deleteLater
// are not returned.
std::vector<QWidget*> PaymentProductSection::guestCards() const {
  std::vector<QWidget*> out;
  for (int i = 0; i < list_->count(); ++i) {
    if (auto* w = list_->itemAt(i)->widget(); w && w->property("guestId").isValid()) out.push_back(w);
  }
  return out;
}

// A linear search that compares each card's property with the id; it returns nullptr when no
// listed guest matches.
QWidget* PaymentProductSection::guestCard(const std::string& guestId) const {
  for (QWidget* card : guestCards()) {
    if (card->property("guestId").toString().toStdString() == guestId) return card;
  }
  return nullptr;
}

QStringList PaymentProductSection::shareTexts() const {
  QStringList out;
  for (int i = 0; i < list_->count(); ++i) {
    if (auto* w = list_->itemAt(i)->widget(); w && w->property("shareText").isValid())
      out << w->property("shareText").toString();
  }
  return out;
}

// The menu is deleted when it closes, so each tap builds and frees its own. With no selected guest
// it comes back empty. "Send items" and "Update Guest Details" are shown but disabled when they do
// not apply, while "Split Bill" is left out entirely when canSplit is false.
QMenu* PaymentProductSection::buildMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(Theme::font(16));
  const GuestModel* guest = state_.selectedGuest();
  if (guest == nullptr) return menu;
  if (!guest->isWholeTable) {
    QAction* send = menu->addAction(QStringLiteral("Send ") + QString::fromStdString(guest->name) +
                                    QStringLiteral(" items to whole table"));
    send->setEnabled(state_.canSendToWholeTable());
    connect(send, &QAction::triggered, this, [this] { state_.sendItemsToWholeTable(); });
  }
  QAction* details = menu->addAction(QStringLiteral("Update Guest Details"));
  details->setEnabled(state_.guestForDetails().has_value());
  connect(details, &QAction::triggered, this, [this] { openGuestDetails(); });
  if (state_.canSplit()) {
    QAction* split = menu->addAction(QStringLiteral("Split Bill"));
    connect(split, &QAction::triggered, this, [this] { askSplit(); });
  }
  return menu;
}

// Returns null when there is no guest to edit. Today's date comes from OrderService's clock,
// converted to whole seconds and then to a local QDate, rather than from the system clock
// directly.
AppDialog* PaymentProductSection::openGuestDetails() {
  const auto guestId = state_.guestForDetails();
  if (!guestId) return nullptr;
  ServiceRegistry& services = state_.services();
  const QDate today = QDateTime::fromSecsSinceEpoch(std::chrono::duration_cast<std::chrono::seconds>(
                                                        services.get<OrderService>().clock().now().time_since_epoch())
                                                        .count())
                          .date();
  // The guest asked about is the one linked, whatever is selected when the customer comes back.
  return askCustomer(this, services.get<CustomerService>(), today,
                     [self = QPointer<PaymentProductSection>(this), id = *guestId](const NewCustomerModel& customer) {
                       // The QPointer drops the result if this pane was destroyed while the dialog
                       // was open.
                       if (self) self->state_.linkCustomer(id, customer);
                     });
}

// "Back" on the pad yields no value, so the bill is left unsplit. Otherwise the typed whole number
// goes to splitBill.
void PaymentProductSection::askSplit() {
  selectQty(this, [self = QPointer<PaymentProductSection>(this)](std::optional<int64_t> n) {
    if (self && n) self->state_.splitBill(*n);
  });
}

}  // namespace kelvora
