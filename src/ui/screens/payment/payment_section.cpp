/*
 * The tender pane: a two-column grid of payment option buttons above a stack with one page each
 * for cash, card, online and other tenders. Every widget is built once. refresh runs on each
 * changed signal and sets visibility, labels and highlights from the selected guest and the
 * current option. Buttons call PaymentState directly, while the card and online forms go through
 * AppForm validation first. Pages are added in the order of the PaymentOptionType values, because
 * refresh selects the stack page by casting the option to an index.
 */
#include "ui/screens/payment/payment_section.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/order/money.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icon_button.h"
#include "ui/common/theme.h"
#include "ui/common/toast.h"
#include "ui/screens/payment/payment_dialogs.h"
#include "ui/screens/payment/payment_state.h"

namespace kelvora {

namespace {

// A dotted line across the pane between its parts.
class DottedSeparator : public QWidget {
 public:
  // A fixed height of 21 puts the line at y 10 with equal space above and below.
  explicit DottedSeparator(QWidget* parent) : QWidget(parent) { setFixedHeight(21); }

 protected:
  // With a pen width of 1, the dash pattern {4, 4} gives 4-pixel dashes with 4-pixel gaps.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QPen pen(QColor(0x9E, 0x9E, 0x9E), 1, Qt::CustomDashLine);
    pen.setDashPattern({4, 4});
    p.setPen(pen);
    p.drawLine(0, height() / 2, width(), height() / 2);
  }
};

// A horizontally expanding policy makes the buttons in one grid row share the width equally, while
// their height stays fixed.
CustomButton* tenderButton(const QString& label, std::function<void()> onTap, QWidget* parent) {
  CustomButtonOptions o;
  o.label = label;
  o.onTap = std::move(onTap);
  o.padding = {12, 14, 12, 14};
  o.fontSize = 17;
  auto* b = new CustomButton(o, parent);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

QString amountText(double value) {
  return QString::fromStdString(numToAmount(value));
}

// A whole amount without decimals, as the quick amounts read (124, not 124.00).
QString quickLabel(double value) {
  // Going through cents and dividing by 100 drops the fraction: 124.75 becomes 12475 cents and is
  // labelled "124".
  return QString::number(static_cast<long long>(toCents(value) / 100));
}

// Qt arc angles are in sixteenths of a degree, hence the factor of 16. The 300° arc starts at 30°
// and leaves a gap at the top right, where the triangular arrowhead sits.
QIcon refreshIcon() {
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(10, 10, 28, 28), 30 * 16, 300 * 16);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({QPointF(36, 6), QPointF(40, 18), QPointF(28, 16)}));
  return QIcon(pixmap);
}

}  // namespace

// The label and the scroll area share the outer layout, and refresh shows exactly one of them
// depending on whether a guest is selected.
PaymentSection::PaymentSection(PaymentState& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 12);
  noGuest_ = new QLabel(QStringLiteral("Please select Whole Table or Guest"), this);
  noGuest_->setAlignment(Qt::AlignCenter);
  noGuest_->setFont(Theme::font(18, QFont::DemiBold));
  outer->addWidget(noGuest_, 1);

  auto* scroll = new QScrollArea(this);
  scroll_ = scroll;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  body_ = new QWidget(scroll);
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout();
  int i = 0;
  // Option number i goes to row i / 2 and column i % 2; for example, the fourth option (i = 3)
  // lands at row 1, column 1. options_ keeps each button by its option so refresh can highlight
  // the current one.
  for (PaymentOptionType option : kAllPaymentOptions) {
    auto* b = tenderButton(
        paymentOptionName(option), [this, option] { state_.selectOption(option); }, body_);
    options_[option] = b;
    grid->addWidget(b, i / 2, i % 2);
    ++i;
  }
  layout->addLayout(grid);
  layout->addWidget(new DottedSeparator(body_));
  // The stack page index must equal the PaymentOptionType value, since refresh calls
  // setCurrentIndex with it.
  stack_ = new QStackedWidget(body_);
  stack_->addWidget(buildCash());
  stack_->addWidget(buildCard());
  stack_->addWidget(buildOnline());
  stack_->addWidget(buildOther());
  layout->addWidget(stack_);
  layout->addStretch();
  scroll->setWidget(body_);
  outer->addWidget(scroll, 1);
  // Subscribes to changed first and then refreshes once, so the initial state is shown.
  connect(&state_, &PaymentState::changed, this, &PaymentSection::refresh);
  refresh();
}

QWidget* PaymentSection::sections() const {
  return stack_;
}

// The page is created without a parent; adding it to the stack takes ownership.
QWidget* PaymentSection::buildCash() {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout();
  for (int i = 0; i < 8; ++i) {
    auto* b = tenderButton(QString(), {}, page);
    // The tap reads quickAmounts when it happens rather than capturing it here, so button i pays
    // the i-th amount in the current list, the same one refresh last used for its label.
    b->setOnTap([this, i] {
      const auto amounts = state_.quickAmounts();
      state_.setCash(amounts.at(static_cast<std::size_t>(i)));
    });
    quick_.push_back(b);
    grid->addWidget(b, i / 4, i % 4);
  }
  layout->addLayout(grid);
  auto* row = new QHBoxLayout();
  // The number pad's whole number becomes the cash amount, while "Back" leaves the cash as it was.
  custom_ = tenderButton(
      QStringLiteral("Custom"),
      [this] {
        selectQty(this, [self = QPointer<PaymentSection>(this)](std::optional<int64_t> n) {
          if (self && n) self->state_.setCash(static_cast<double>(*n));
        });
      },
      page);
  row->addWidget(custom_);
  // No action is defined for it yet.
  row->addWidget(tenderButton(QStringLiteral("Pay Cash"), {}, page));
  layout->addLayout(row);
  // Its label and visibility are set by refresh; it shows only while the guest has cash.
  removeCash_ = tenderButton(
      QString(), [this] { state_.removeCash(); }, page);
  removeCash_->setHighlighted(true);
  layout->addWidget(removeCash_);
  layout->addWidget(new DottedSeparator(page));
  auto* extras = new QHBoxLayout();
  // These labels stay fixed; refresh highlights each button when the guest's loyalty or wallet
  // value is above zero.
  loyalty_ = tenderButton(
      QStringLiteral("Loyalty 10P"), [this] { state_.tapLoyalty(); }, page);
  wallet_ = tenderButton(
      QStringLiteral("Wallet ") + amountText(100), [this] { state_.tapWallet(); }, page);
  extras->addWidget(loyalty_);
  extras->addWidget(wallet_);
  layout->addLayout(extras);
  layout->addWidget(new DottedSeparator(page));
  auto* request = new QHBoxLayout();
  request->addWidget(tenderButton(QStringLiteral("Online Payment Request"), {}, page), 1);
  request->addWidget(new IconButton(refreshIcon(), {}, page));
  layout->addLayout(request);
  return page;
}

QWidget* PaymentSection::buildCard() {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  cardForm_ = new QWidget(page);
  auto* form = new QVBoxLayout(cardForm_);
  form->setContentsMargins(0, 0, 0, 0);
  auto* kinds = new QHBoxLayout();
  kinds->addWidget(tenderButton(QStringLiteral("Credit Card"), {}, cardForm_));
  auto* debit = tenderButton(QStringLiteral("Debit Card"), {}, cardForm_);
  debit->setHighlighted(true);
  kinds->addWidget(debit);
  form->addLayout(kinds);
  cardFields_ = new AppForm(cardForm_);
  auto* fields = new QVBoxLayout(cardFields_);
  fields->setContentsMargins(0, 8, 0, 0);
  TextFieldOptions txn;
  txn.decoration = CommonStyle::inputDecoration(QStringLiteral("Transaction Number"));
  txn.validator = &PaymentState::checkTransactionNumber;
  // Its validator is PaymentState::checkTransactionNumber; the amount field below uses the
  // validator from amountField.
  cardTxn_ = new CustomTextFormField(txn, cardFields_);
  fields->addWidget(cardTxn_);
  cardAmount_ = amountField(QStringLiteral("Amount"), true, cardFields_);
  fields->addWidget(cardAmount_);
  form->addWidget(cardFields_);
  cardSubmit_ = tenderButton(
      QStringLiteral("Submit Card Transaction Details"),
      [this] {
        // Nothing is submitted unless every field validates. The form is cleared only when
        // submitCard reports success, so the typed values remain after a rejected submission.
        if (!cardFields_->validate()) return;
        if (state_.submitCard(cardTxn_->text(), cardAmount_->text())) cardFields_->reset();
      },
      cardForm_);
  cardSubmit_->setHighlighted(true);
  cardFields_->setSubmitButton(cardSubmit_);
  form->addWidget(cardSubmit_);
  layout->addWidget(cardForm_);
  // This button takes the form's place once the guest has a card payment, and a tap asks for
  // confirmation through askRemoveCard.
  cardRemove_ = tenderButton(
      QString(), [this] { state_.askRemoveCard(); }, page);
  cardRemove_->setHighlighted(true);
  layout->addWidget(cardRemove_);
  return page;
}

QWidget* PaymentSection::buildOnline() {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  onlineForm_ = new QWidget(page);
  auto* form = new QVBoxLayout(onlineForm_);
  form->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout();
  const QString names[] = {QStringLiteral("UPI"), QStringLiteral("Google Pay"), QStringLiteral("Stripe"),
                           QStringLiteral("Paypal")};
  int i = 0;
  for (const QString& name : names) {
    auto* b = tenderButton(
        name, [this, name] { onlineProvider_->setText(name); }, onlineForm_);
    providers_.push_back(b);
    grid->addWidget(b, i / 2, i % 2);
    ++i;
  }
  form->addLayout(grid);
  onlineFields_ = new AppForm(onlineForm_);
  auto* fields = new QVBoxLayout(onlineFields_);
  fields->setContentsMargins(0, 8, 0, 0);
  TextFieldOptions provider;
  provider.decoration = CommonStyle::inputDecoration(QStringLiteral("Payment Provider"));
  provider.validator = &PaymentState::checkProvider;
  onlineProvider_ = new CustomTextFormField(provider, onlineFields_);
  fields->addWidget(onlineProvider_);
  // Unlike the provider and amount fields, the transaction id has no validator.
  onlineTxn_ = new CustomTextFormField(CommonStyle::inputDecoration(QStringLiteral("Transaction Id")), onlineFields_);
  fields->addWidget(onlineTxn_);
  onlineAmount_ = amountField(QStringLiteral("Amount"), true, onlineFields_);
  fields->addWidget(onlineAmount_);
  form->addWidget(onlineFields_);
  onlineSave_ = tenderButton(
      QStringLiteral("Save"),
      [this] {
        // As with the card form, the fields are cleared only when submitOnline succeeds.
        if (!onlineFields_->validate()) return;
        if (state_.submitOnline(onlineProvider_->text(), onlineTxn_->text(), onlineAmount_->text()))
          onlineFields_->reset();
      },
      onlineForm_);
  onlineSave_->setHighlighted(true);
  onlineFields_->setSubmitButton(onlineSave_);
  form->addWidget(onlineSave_);
  layout->addWidget(onlineForm_);
  onlineRemove_ = tenderButton(
      QString(), [this] { state_.askRemoveOnline(); }, page);
  onlineRemove_->setHighlighted(true);
  layout->addWidget(onlineRemove_);
  return page;
}

// Complementary and Payout open AddCreditData directly. Credit and discount hand their dialog
// opener to tapCredit and tapDiscount, so PaymentState decides whether the dialog opens.
QWidget* PaymentSection::buildOther() {
  auto* page = new QWidget();
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  auto toast = [this](const QString& text) { showToast(window(), text); };
  complementary_ = tenderButton(
      QStringLiteral("Complementary"),
      [this, toast] { showAppDialog(this, new AddCreditData(QStringLiteral("Add Complementary"), toast)); }, page);
  credit_ = tenderButton(
      QStringLiteral("Credit Tender"),
      [this] { state_.tapCredit([this] { showAppDialog(this, new AddCreditTender(state_)); }); }, page);
  discount_ = tenderButton(
      QStringLiteral("Discount"),
      [this] { state_.tapDiscount([this] { showAppDialog(this, new AddDiscount(state_)); }); }, page);
  payout_ = tenderButton(
      QStringLiteral("Payout"),
      [this, toast] { showAppDialog(this, new AddCreditData(QStringLiteral("Add Payout"), toast)); }, page);
  grid->addWidget(complementary_, 0, 0);
  grid->addWidget(credit_, 0, 1);
  grid->addWidget(discount_, 1, 0);
  grid->addWidget(payout_, 1, 1);
  // A stretching third row keeps the 2x2 grid at the top of the page.
  grid->setRowStretch(2, 1);
  return page;
}

void PaymentSection::refresh() {
  const GuestModel* guest = state_.selectedGuest();
  noGuest_->setVisible(guest == nullptr);
  scroll_->setVisible(guest != nullptr);
  // With no guest selected, the tenders are hidden and everything below is left as it was until a
  // guest is selected.
  if (guest == nullptr) return;
  // When the selected guest changes, both forms are cleared so a half-typed entry for one guest is
  // not carried over to the next.
  if (guest->localId != shownGuest_) {
    shownGuest_ = guest->localId;
    cardFields_->reset();
    onlineFields_->reset();
  }
  for (auto& [option, button] : options_) button->setHighlighted(option == state_.option());
  stack_->setCurrentIndex(static_cast<int>(state_.option()));
  // A paid guest's tenders take no input.
  stack_->setEnabled(!state_.inert());

  // Each quick button is labelled with the whole part of its amount and is highlighted when that
  // amount is the guest's current cash.
  const auto amounts = state_.quickAmounts();
  for (std::size_t i = 0; i < quick_.size(); ++i) {
    quick_[i]->setLabel(quickLabel(amounts[i]));
    quick_[i]->setHighlighted(state_.isCurrentCash(amounts[i]));
  }
  removeCash_->setVisible(guest->cash.has_value());
  if (guest->cash) removeCash_->setLabel(QStringLiteral("Remove Cash || Amount ") + amountText(*guest->cash));
  loyalty_->setHighlighted(guest->loyalty > 0);
  wallet_->setHighlighted(guest->wallet > 0);

  // The card form and its remove button are mutually exclusive: once a card payment exists, the
  // button shows "AMOUNT: <amount> || TXN ID: <id>" in place of the form.
  cardForm_->setVisible(!guest->cardPayment);
  cardRemove_->setVisible(guest->cardPayment.has_value());
  if (guest->cardPayment) {
    cardRemove_->setLabel(QStringLiteral("AMOUNT: ") + amountText(guest->cardPayment->amount) +
                          QStringLiteral(" || TXN ID: ") + QString::fromStdString(guest->cardPayment->txnId));
  }
  onlineForm_->setVisible(!guest->onlinePayment);
  onlineRemove_->setVisible(guest->onlinePayment.has_value());
  if (guest->onlinePayment) {
    onlineRemove_->setLabel(QStringLiteral("Amount: ") + amountText(guest->onlinePayment->amount) +
                            QStringLiteral(" | Remove"));
  }
  credit_->setHighlighted(guest->credit.has_value());
  // The discount belongs to the order rather than the guest, so the order is checked, and checked
  // for null first.
  discount_->setHighlighted(state_.order() && state_.order()->discount.has_value());
}

}  // namespace kelvora
