/*
 * Builds the customer details dialog content: phone, name, address, city, state, email, birth
 * date, loyalty and wallet fields, a search button beside the phone, a refresh button and
 * Save/Cancel. All lookups, saving and busy flags live in AddCustomerState; the widget forwards
 * button presses to it, writes its Fill back through the filled signal and updates buttons on
 * busyChanged. On saved it keeps the customer and closes the dialog with true.
 * CustomerAddressPicker shows one card per address of a found customer and closes with the chosen
 * index, and askCustomer opens the form and hands the saved customer to its callback on close.
 */
#include "ui/order/add_customer.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/customer/customer_rules.h"
#include "core/order/money.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/card.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/date_picker.h"
#include "ui/common/icon_button.h"
#include "ui/common/input_filter.h"
#include "ui/common/theme.h"
#include "ui/common/toast.h"

namespace kelvora {

namespace {

QString fromStd(const std::string& text) {
  return QString::fromStdString(text);
}

// Draws a 48x48 icon on a transparent pixmap with a grey 4.5 px round-capped pen and no brush
// already set, so each drawing only changes what it needs.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Theme::grey700(), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  draw(p);
  return QIcon(pixmap);
}

QIcon searchIcon() {
  return drawnIcon([](QPainter& p) {
    p.drawEllipse(QRectF(8, 8, 22, 22));
    p.drawLine(QPointF(27, 27), QPointF(39, 39));
  });
}

QIcon refreshIcon() {
  return drawnIcon([](QPainter& p) {
    // Angles are in sixteenths of a degree: the arc starts at 60 degrees and sweeps 290, leaving a
    // 70 degree gap where the filled arrowhead sits.
    p.drawArc(QRectF(9, 9, 30, 30), 60 * 16, 290 * 16);
    p.setBrush(Theme::grey700());
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(31, 4), QPointF(40, 14), QPointF(27, 16)}));
  });
}

// Builds a labelled text field; the validator and input filters are optional and the keyboard
// defaults to plain text.
CustomTextFormField* field(const QString& label, QWidget* parent, FieldValidator check = {},
                           std::vector<InputFilter> filters = {}, KeyboardType keyboard = KeyboardType::Text) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(label);
  o.validator = std::move(check);
  o.inputFilters = std::move(filters);
  o.keyboardType = keyboard;
  return new CustomTextFormField(o, parent);
}

// Read-only and unfocusable, so the field can be neither typed into nor tabbed to; its value comes
// from elsewhere.
void readOnly(CustomTextFormField* f) {
  f->lineEdit()->setReadOnly(true);
  f->lineEdit()->setFocusPolicy(Qt::NoFocus);
}

// Both widgets get stretch 1, so each takes half the row.
QHBoxLayout* pair(QWidget* a, QWidget* b) {
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  // Fields with and without a message line keep their boxes level.
  row->addWidget(a, 1, Qt::AlignTop);
  row->addWidget(b, 1, Qt::AlignTop);
  return row;
}

}  // namespace

AddCustomer::AddCustomer(CustomerService& customers, QDate today, QWidget* parent) : QWidget(parent) {
  setFixedWidth(620);
  AddCustomerState::Hooks hooks;
  // Hooks let the state reach the screen: toasts appear over this widget and the address picker
  // opens as a dialog of its own.
  hooks.toast = [this](const QString& text) { showToast(this, text); };
  hooks.pickAddress = [this](const NewCustomerModel& customer, std::function<void(std::optional<std::size_t>)> picked) {
    showAppDialog(this, new CustomerAddressPicker(customer), [picked = std::move(picked)](const QVariant& r) {
      bool ok = false;
      const qulonglong index = r.toULongLong(&ok);
      // A picker closed by pick(2) returns qulonglong 2 and gives index 2; any result that is not
      // a number gives nullopt, and the state then fills without an address.
      picked(ok && r.isValid() ? std::optional<std::size_t>(index) : std::nullopt);
    });
  };
  // The state is a child of this widget, so it is destroyed with it and its hooks never outlive
  // the `this` they capture.
  state_ = new AddCustomerState(customers, today, std::move(hooks), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  auto* top = new QHBoxLayout();
  auto* title = new QLabel(QStringLiteral("CUSTOMER DETAILS"), this);
  title->setFont(Theme::font(Theme::kTitleTextSize, QFont::Bold));
  top->addWidget(title, 1);
  refresh_ = new IconButton(
      refreshIcon(), [this] { state_->refresh(); }, this);
  top->addWidget(refresh_);
  layout->addLayout(top);

  form_ = new AppForm(this);
  auto* rows = new QVBoxLayout(form_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  // Filters keep input to at most 10 digits while typing; checkPhone then requires exactly 10 when
  // the form validates.
  phone_ = field(QStringLiteral("Phone number"), form_, &AddCustomerState::checkPhone,
                 {InputFilter::digitsOnly(), InputFilter::lengthLimit(10)}, KeyboardType::Phone);
  // The phone field and search button share one row widget so pair() can place them as a single
  // half-row.
  auto* phoneRow = new QWidget(form_);
  auto* phoneLine = new QHBoxLayout(phoneRow);
  phoneLine->setContentsMargins(0, 0, 0, 0);
  phoneLine->setSpacing(0);
  phoneLine->addWidget(phone_, 1);
  search_ = new IconButton(
      searchIcon(), [this] { state_->search(phone_->text()); }, phoneRow);
  phoneLine->addWidget(search_, 0, Qt::AlignTop);
  name_ = field(QStringLiteral("Name"), form_, &AddCustomerState::checkName);
  rows->addLayout(pair(phoneRow, name_));
  address_ = field(QStringLiteral("Address"), form_);
  rows->addWidget(address_);
  city_ = field(QStringLiteral("City"), form_);
  stateText_ = field(QStringLiteral("State"), form_);
  rows->addLayout(pair(city_, stateText_));
  email_ = field(QStringLiteral("Email"), form_, &AddCustomerState::checkEmail, {}, KeyboardType::Email);
  birth_ = field(QStringLiteral("Birth Date"), form_);
  readOnly(birth_);
  // The filter goes on both the field and its line edit because a click may land on either.
  birth_->installEventFilter(this);
  birth_->lineEdit()->installEventFilter(this);
  rows->addLayout(pair(email_, birth_));
  // Loyalty and wallet are filled from a found customer and read back by texts() when saving; the
  // user cannot edit them.
  loyalty_ = field(QStringLiteral("Loyalty Point"), form_);
  wallet_ = field(QStringLiteral("Wallet Balance"), form_);
  readOnly(loyalty_);
  readOnly(wallet_);
  rows->addLayout(pair(loyalty_, wallet_));
  // Shown on as the back office's form shows it; what is saved is the customer's own flag.
  auto* newsletter = new QCheckBox(QStringLiteral("Subscription News Later"), form_);
  newsletter->setChecked(true);
  newsletter->setFont(Theme::font(15));
  newsletter->setMinimumHeight(Theme::kMinTouchSize);
  rows->addWidget(newsletter);
  layout->addWidget(form_);

  auto* buttons = new QHBoxLayout();
  cancel_ = new CustomButton(
      QStringLiteral("Cancel"), false, [this] { AppDialog::closeFrom(this); }, this);
  save_ = new CustomButton(
      QStringLiteral("Save"), true, [this] { save(); }, this);
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(save_, 1);
  layout->addLayout(buttons);
  form_->setSubmitButton(save_);

  // saved_ is stored before the dialog closes, so askCustomer's close callback already finds the
  // customer.
  connect(state_, &AddCustomerState::filled, this, &AddCustomer::apply);
  connect(state_, &AddCustomerState::busyChanged, this, &AddCustomer::showBusy);
  connect(state_, &AddCustomerState::saved, this, [this](const NewCustomerModel& customer) {
    saved_ = customer;
    AppDialog::closeFrom(this, true);
  });
}

// The order must match CustomerFormTexts' fields; the birth date is not among them because the
// state keeps it itself.
CustomerFormTexts AddCustomer::texts() const {
  return CustomerFormTexts{phone_->text(),     name_->text(),  address_->text(), city_->text(),
                           stateText_->text(), email_->text(), loyalty_->text(), wallet_->text()};
}

bool AddCustomer::save() {
  // Same guard as the state's own, checked first so an idle form is validated only when a call can
  // really start.
  if (state_->saving() || state_->searching()) return false;
  if (!form_->validate()) return false;
  state_->save(texts());
  return true;
}

void AddCustomer::openBirthDatePicker() {
  // QPointer lets a date chosen after this widget is gone be dropped instead of used.
  QPointer<AddCustomer> self(this);
  pickDate(this, state_->today(), state_->firstPickableDay(), state_->lastPickableDay(), [self](QDate day) {
    if (!self) return;
    self->state_->setBirthDate(day);
    // The state stores the day and formats it, so the field shows the state's text, not the
    // picker's.
    self->birth_->setText(self->state_->birthDateText());
  });
}

bool AddCustomer::eventFilter(QObject* watched, QEvent* event) {
  // The release is consumed so the read-only line edit does not also handle it; every other event
  // passes through.
  if ((watched == birth_ || watched == birth_->lineEdit()) && event->type() == QEvent::MouseButtonRelease) {
    openBirthDatePicker();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AddCustomer::apply(const AddCustomerState::Fill& fill) {
  // Address fields change only when an address was picked; otherwise what the user typed stays.
  // The other fields are always overwritten, with empty text where the customer has no value.
  if (fill.address) {
    address_->setText(fill.address->address);
    city_->setText(fill.address->city);
    stateText_->setText(fill.address->state);
  }
  name_->setText(fill.name);
  email_->setText(fill.email);
  loyalty_->setText(fill.loyalty);
  wallet_->setText(fill.wallet);
  birth_->setText(fill.birthDate);
}

void AddCustomer::showBusy() {
  // Save shows busy while saving, search is off while either a search or a save runs, and refresh
  // depends only on its own flag.
  save_->setBusy(state_->saving());
  search_->setEnabled(!state_->searching() && !state_->saving());
  refresh_->setEnabled(!state_->refreshing());
}

CustomerAddressPicker::CustomerAddressPicker(const NewCustomerModel& customer, QWidget* parent) : QWidget(parent) {
  setFixedWidth(420);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  auto* title = new QLabel(QStringLiteral("Select Address"), this);
  title->setFont(Theme::font(Theme::kTitleTextSize, QFont::Bold));
  outer->addWidget(title);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(8);
  // A customer without a wallet balance shows an amount of 0; one without loyalty points shows an
  // empty value.
  const QString wallet = fromStd(numToAmount(customer.walletBalance.value_or(0)));
  const QString loyalty = customer.userLoyalityPoints ? QString::number(*customer.userLoyalityPoints) : QString();
  // Each card repeats the customer's details with that address's lines; texts_ keeps the lines at
  // the same index as the card.
  for (std::size_t i = 0; i < customer.userAddress.size(); ++i) {
    const auto& a = customer.userAddress[i];
    const QStringList lines{
        QStringLiteral("Phone : ") + fromStd(customer.userPhoneNumber),
        QStringLiteral("Name : ") + fromStd(customer.userName),
        QStringLiteral("Address : ") + fromStd(a.addressDetails),
        QStringLiteral("City : ") + fromStd(a.addressCity),
        QStringLiteral("State : ") + fromStd(a.addressState),
        QStringLiteral("Email : ") + fromStd(customer.userEmail.value_or("")),
        QStringLiteral("Date Of Birth : ") + fromStd(shortMonthDayText(customer.dateOfBirth)),
        QStringLiteral("Date Of Marriage : ") + fromStd(shortMonthDayYearText(customer.dateOfMarriage)),
        QStringLiteral("Loyalty Point : ") + loyalty,
        QStringLiteral("Wallet : ") + wallet,
    };
    texts_.push_back(lines);
    auto* card = new Card(Theme::grey200(), body, [this, i] { pick(i); });
    card->setCursor(Qt::PointingHandCursor);
    auto* text = new QVBoxLayout(card);
    text->setContentsMargins(12, 8, 12, 8);
    text->setSpacing(2);
    for (const QString& line : lines) {
      auto* label = new QLabel(line, card);
      label->setFont(Theme::font(14));
      // Labels let mouse events through so a click anywhere on the card reaches the card and picks
      // it.
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      text->addWidget(label);
    }
    list->addWidget(card);
  }
  list->addStretch(1);
  scroll->setWidget(body);
  // 260 px per address, capped at 520: one address gives 260, two or more give 520.
  scroll->setMinimumHeight(std::min(520, 260 * static_cast<int>(customer.userAddress.size())));
  outer->addWidget(scroll, 1);
}

void CustomerAddressPicker::pick(std::size_t index) {
  // The index travels as qulonglong, which is the type AddCustomer's pickAddress hook reads back.
  AppDialog::closeFrom(this, QVariant::fromValue(qulonglong(index)));
}

AppDialog* askCustomer(QWidget* parent, CustomerService& customers, QDate today,
                       std::function<void(const NewCustomerModel&)> done) {
  auto* content = new AddCustomer(customers, today);
  // QPointer guards the close callback against the content widget being gone by the time it runs.
  QPointer<AddCustomer> dialog(content);
  return showAppDialog(parent, content, [dialog, done = std::move(done)](const QVariant&) {
    // done runs only when a save succeeded; Cancel closes without saved_ and the callback does
    // nothing.
    if (dialog && dialog->savedCustomer() && done) done(*dialog->savedCustomer());
  });
}

}  // namespace kelvora
