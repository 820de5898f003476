/*
 * Builds the payment screen's dialogs on shared helpers. dialogFrame sets up a fixed-width titled
 * column around an AppForm. buttonRow appends the way-out and main buttons and makes the main one
 * the form's submit button. Most actions validate through AppForm, pass parsed values to
 * PaymentState, and close through AppDialog::closeFrom with true. NumberPad instead closes with
 * the chosen number, and AddCreditData only shows a toast and stays open. OtherChargeSelection
 * rebuilds its charge tiles whenever PaymentState changes or its list of defined charges notifies.
 */
#include "ui/screens/payment/payment_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QVBoxLayout>

#include <tuple>

#include "core/order/money.h"
#include "core/order/payment_rules.h"
#include "core/order/select_qty.h"
#include "services/other_charge_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/input_filter.h"
#include "ui/common/theme.h"
#include "ui/screens/payment/payment_state.h"

namespace kelvora {

namespace {

// Text made only of whitespace counts as empty.
std::optional<QString> required(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

// Title, then the form's fields.
QVBoxLayout* dialogFrame(QWidget* dialog, const QString& title, int width, AppForm*& form) {
  dialog->setFixedWidth(width);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(10);
  auto* heading = new QLabel(title, dialog);
  heading->setFont(Theme::font(Theme::kTitleTextSize, QFont::Bold));
  layout->addWidget(heading);
  form = new AppForm(dialog);
  auto* fields = new QVBoxLayout(form);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(6);
  layout->addWidget(form);
  return fields;
}

CustomButtonOptions dialogButton(const QString& label, bool highlighted, std::function<void()> onTap) {
  CustomButtonOptions o;
  o.label = label;
  o.highlighted = highlighted;
  o.onTap = std::move(onTap);
  o.padding = {16, 12, 16, 12};
  o.fontSize = 16;
  return o;
}

// The last row: the way out (closes) and the main action, which Enter in a field also presses.
std::pair<CustomButton*, CustomButton*> buttonRow(QWidget* dialog, AppForm* form, const QString& out,
                                                  const QString& main, std::function<void()> action) {
  auto* row = new QHBoxLayout();
  // The way-out button closes the dialog without a result.
  auto* outButton = new CustomButton(dialogButton(out, false, [dialog] { AppDialog::closeFrom(dialog); }), dialog);
  auto* mainButton = new CustomButton(dialogButton(main, true, std::move(action)), dialog);
  row->addWidget(outButton, 1);
  row->addWidget(mainButton, 1);
  // Needs the QVBoxLayout that dialogFrame set on the dialog.
  static_cast<QVBoxLayout*>(dialog->layout())->addLayout(row);
  form->setSubmitButton(mainButton);
  return {outButton, mainButton};
}

// A plain text field: no keyboard type and no input filters, only the validator.
CustomTextFormField* textField(const QString& label, FieldValidator validator, QWidget* parent) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(label);
  o.validator = std::move(validator);
  return new CustomTextFormField(o, parent);
}

// An on/off switch: a track with a knob, green and to the right while on; a finger-sized target.
class Switch : public QAbstractButton {
 public:
  // Checkable and fixed at 64 px by the theme's minimum touch size.
  explicit Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(64, Theme::kMinTouchSize);
  }
  QSize sizeHint() const override { return {64, Theme::kMinTouchSize}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 24 px tall track, centred vertically and inset 6 px on each side. At a width of 64 this
    // spans x 6 to 58.
    const QRectF track(6, (height() - 24) / 2.0, width() - 12, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? Theme::primary().lighter(160) : QColor(0xBD, 0xBD, 0xBD));
    p.drawRoundedRect(track, 12, 12);
    // The knob's centre sits 14 px in from the track's end. Its radius of 13 makes it 1 px taller
    // than the track on each side.
    const double x = isChecked() ? track.right() - 14 : track.left() + 14;
    p.setBrush(isChecked() ? Theme::primary() : QColor(0xFA, 0xFA, 0xFA));
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.drawEllipse(QPointF(x, track.center().y()), 13, 13);
  }
};

}  // namespace

// The filter refuses any edit whose resulting text fails isAmountInput, and wholePartRequired is
// passed straight through to it. Validation then goes to PaymentState::checkAmount.
CustomTextFormField* amountField(const QString& label, bool wholePartRequired, QWidget* parent) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(label);
  o.keyboardType = KeyboardType::Decimal;
  o.inputFilters = {InputFilter::custom(
      [wholePartRequired](const QString& text) { return isAmountInput(text.toStdString(), wholePartRequired); })};
  o.validator = &PaymentState::checkAmount;
  return new CustomTextFormField(o, parent);
}

// Quantity pad.

NumberPad::NumberPad(QWidget* parent) : QWidget(parent) {
  // The number tiles are inserted above the custom field, at index 0 of the form's layout.
  auto* fields = dialogFrame(this, QStringLiteral("Select Quantity"), 420, form_);
  tiles_ = new QListView(this);
  tiles_->setViewMode(QListView::IconMode);
  tiles_->setUniformItemSizes(true);
  tiles_->setResizeMode(QListView::Adjust);
  tiles_->setMovement(QListView::Static);
  tiles_->setGridSize(QSize(58, 58));
  tiles_->setFont(Theme::font(16, QFont::DemiBold));
  tiles_->setFixedHeight(290);
  tiles_->setStyleSheet(
      QStringLiteral("QListView { background: white; border: none; }"
                     "QListView::item { background: #EEEEEE; border-radius: 4px; margin: 2px; }"
                     "QListView::item:selected { background: #388E3C; color: white; }"));
  QStringList numbers;
  // Row n - 1 holds the number n, from 1 to 1000.
  for (int i = 1; i <= 1000; ++i) numbers << QString::number(i);
  numbers_ = new QStringListModel(numbers, this);
  tiles_->setModel(numbers_);
  fields->insertWidget(0, tiles_);
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(QStringLiteral("Custom No"));
  o.keyboardType = KeyboardType::Number;
  o.inputFilters = {InputFilter::digitsOnly()};
  o.validator = required;
  // Typing keeps the tiles in step: a value from 1 to 1000 selects and scrolls to its tile.
  // Anything else, such as 0, empty text or 1001, clears the selection.
  o.onChanged = [this](const QString& text) {
    const int n = text.toInt();
    if (n >= 1 && n <= 1000) {
      tiles_->setCurrentIndex(numbers_->index(n - 1));
      tiles_->scrollTo(numbers_->index(n - 1));
    } else {
      tiles_->clearSelection();
    }
  };
  field_ = new CustomTextFormField(o, form_);
  fields->addWidget(field_);
  connect(tiles_, &QListView::clicked, this,
          [this](const QModelIndex& index) { field_->setText(index.data().toString()); });
  std::tie(back_, save_) = buttonRow(this, form_, QStringLiteral("Back"), QStringLiteral("Save"), [this] { save(); });
}

// The field is digits only with no length limit, so a long number can pass required and still fail
// readQtyText. That case is reported under the field, and the dialog stays open.
bool NumberPad::save() {
  if (!form_->validate()) return false;
  const auto number = readQtyText(field_->text().toStdString());
  if (!number) {
    field_->setErrorText(QStringLiteral("Too large a number"));
    return false;
  }
  AppDialog::closeFrom(this, QVariant::fromValue<qlonglong>(*number));
  return true;
}

// A number result becomes the quantity. Back closes without a value, which gives nullopt. With no
// done callback, the result is ignored.
void selectQty(QWidget* parent, std::function<void(std::optional<int64_t>)> done) {
  showAppDialog(parent, new NumberPad(), [done = std::move(done)](const QVariant& result) {
    if (!done) return;
    if (result.isValid()) {
      done(result.toLongLong());
    } else {
      done(std::nullopt);
    }
  });
}

// Discount.

AddDiscount::AddDiscount(PaymentState& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* fields = dialogFrame(this, QStringLiteral("ADD DISCOUNT"), 350, form_);
  name_ = textField(
      QStringLiteral("Discount Name"),
      [](const QString& text) -> std::optional<QString> {
        // At least 3 characters, with spaces counted.
        if (text.size() < 3) return QStringLiteral("Minimum 3 chars required");
        return std::nullopt;
      },
      form_);
  fields->addWidget(name_);
  value_ = amountField(QStringLiteral("Discount"), true, form_);
  fields->addWidget(value_);
  auto* row = new QHBoxLayout();
  auto* percentage = new QLabel(QStringLiteral("Percentage"), this);
  percentage->setFont(Theme::font(16));
  auto* flat = new QLabel(QStringLiteral("Flat"), this);
  flat->setFont(Theme::font(16));
  flat_ = new Switch(this);
  // The switch is set on before toggled is connected, so this call does not write isFlat_.
  flat_->setChecked(true);
  connect(flat_, &QAbstractButton::toggled, this, [this](bool on) { isFlat_ = on; });
  row->addWidget(percentage);
  row->addStretch();
  row->addWidget(flat_);
  row->addStretch();
  // "Percentage" sits on the left and "Flat" on the right, matching the knob, which is to the
  // right while on.
  row->addWidget(flat);
  fields->addLayout(row);
  std::tie(std::ignore, save_) =
      buttonRow(this, form_, QStringLiteral("Cancel"), QStringLiteral("Save"), [this] { AddDiscount::save(); });
}

bool AddDiscount::save() {
  if (!form_->validate()) return false;
  // If the validated text still does not parse, the amount falls back to 0.
  state_.applyDiscount(name_->text(), isFlat_, parseAmount(value_->text().toStdString()).value_or(0));
  AppDialog::closeFrom(this, true);
  return true;
}

// Other charges.

OtherChargeSelection::OtherChargeSelection(PaymentState& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* fields = dialogFrame(this, QStringLiteral("Other Charge Selection"), 400, form_);
  grid_ = new QWidget(this);
  auto* grid = new QGridLayout(grid_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(6);
  // Index 1 puts the charge tiles between the heading and the form.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, grid_);
  name_ = textField(
      QStringLiteral("Name"),
      [](const QString& text) -> std::optional<QString> {
        if (text.size() < 2) return QStringLiteral("Minimum 2 chars required");
        return std::nullopt;
      },
      form_);
  fields->addWidget(name_);
  charge_ = amountField(QStringLiteral("Charge"), false, form_);
  fields->addWidget(charge_);
  // Add goes straight into the dialog's column instead of through buttonRow, so this dialog has no
  // way-out button. Add is also the form's submit button.
  add_ = new CustomButton(dialogButton(QStringLiteral("Add"), true, [this] { add(); }), this);
  static_cast<QVBoxLayout*>(layout())->addWidget(add_);
  form_->setSubmitButton(add_);
  rebuildTiles();
  // The tiles follow the terminal's charges and the order (a charge on the order is highlighted).
  connect(&state_, &PaymentState::changed, this, &OtherChargeSelection::rebuildTiles);
  // The subscription is kept in subscriptions_ for as long as the dialog exists.
  subscriptions_.push_back(state_.definedCharges().subscribe([this](const auto&) { rebuildTiles(); }));
}

OtherChargeSelection::~OtherChargeSelection() = default;

void OtherChargeSelection::rebuildTiles() {
  auto* grid = static_cast<QGridLayout*>(grid_->layout());
  // The old tiles are destroyed on return to the event loop, not at once.
  for (auto* tile : tiles_) tile->deleteLater();
  tiles_.clear();
  int i = 0;
  for (const OtherChargeModel& charge : state_.definedCharges()) {
    CustomButtonOptions o = dialogButton(
        QString::fromStdString(charge.name) + QStringLiteral("  ") + QString::fromStdString(numToAmount(charge.value)),
        state_.chargeApplied(charge.id), [this, charge] { state_.toggleCharge(charge); });
    o.width = 175;
    o.padding = {8, 6, 8, 6};
    o.fontSize = 15;
    auto* tile = new CustomButton(o, grid_);
    QFont bold = tile->font();
    bold.setBold(true);
    tile->setFont(bold);
    // Two columns, filled row by row: tile 0 goes at (0,0), tile 1 at (0,1), tile 2 at (1,0).
    grid->addWidget(tile, i / 2, i % 2);
    tiles_.push_back(tile);
    ++i;
  }
}

bool OtherChargeSelection::add() {
  if (!form_->validate()) return false;
  // Adds a new charge by name and parsed amount, with 0 if parsing fails, then closes.
  state_.addCharge(name_->text(), parseAmount(charge_->text().toStdString()).value_or(0));
  AppDialog::closeFrom(this, true);
  return true;
}

// Credit.

AddCreditTender::AddCreditTender(PaymentState& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* fields = dialogFrame(this, QStringLiteral("CREDIT DETAILS"), 350, form_);
  amount_ = kelvora::amountField(QStringLiteral("Credit amount"), false, form_);
  fields->addWidget(amount_);
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(QStringLiteral("Notes"));
  o.keyboardType = KeyboardType::Multiline;
  o.minLines = 4;
  o.maxLines = 5;
  // Notes must hold something other than whitespace.
  o.validator = required;
  notes_ = new CustomTextFormField(o, form_);
  fields->addWidget(notes_);
  std::tie(std::ignore, apply_) =
      buttonRow(this, form_, QStringLiteral("Cancel"), QStringLiteral("Apply"), [this] { apply(); });
}

bool AddCreditTender::apply() {
  if (!form_->validate()) return false;
  // The parsed amount, or 0, is recorded with the notes, then the dialog closes with true.
  state_.applyCredit(parseAmount(amount_->text().toStdString()).value_or(0), notes_->text());
  AppDialog::closeFrom(this, true);
  return true;
}

// Complementary and payout.

AddCreditData::AddCreditData(const QString& title, std::function<void(const QString&)> toast, QWidget* parent)
    : QWidget(parent), toast_(std::move(toast)) {
  // The title is shown upper-cased.
  auto* fields = dialogFrame(this, title.toUpper(), 350, form_);
  name_ = textField(QStringLiteral("Name"), required, form_);
  fields->addWidget(name_);
  TextFieldOptions phone;
  phone.decoration = CommonStyle::inputDecoration(QStringLiteral("Phone"));
  phone.keyboardType = KeyboardType::Phone;
  // Digits only and at most 10 of them; the validator then demands exactly 10.
  phone.inputFilters = {InputFilter::digitsOnly(), InputFilter::lengthLimit(10)};
  phone.validator = [](const QString& text) -> std::optional<QString> {
    if (text.size() != 10) return QStringLiteral("10 Digit Required");
    return std::nullopt;
  };
  phone_ = new CustomTextFormField(phone, form_);
  fields->addWidget(phone_);
  TextFieldOptions email;
  email.decoration = CommonStyle::inputDecoration(QStringLiteral("Email"));
  email.keyboardType = KeyboardType::Email;
  // The email field has no validator, and no pointer to it is kept.
  fields->addWidget(new CustomTextFormField(email, form_));
  // One address text, shown in both address fields.
  TextFieldOptions address;
  address.decoration = CommonStyle::inputDecoration(QStringLiteral("Address"));
  auto* first = new CustomTextFormField(address, form_);
  auto* second = new CustomTextFormField(address, form_);
  // Each address field copies its text into the other, so both show the same address.
  first->setOnChanged([second](const QString& t) { second->setText(t); });
  second->setOnChanged([first](const QString& t) { first->setText(t); });
  fields->addWidget(first);
  fields->addWidget(second);
  auto* row = new QHBoxLayout();
  amount_ = kelvora::amountField(QStringLiteral("Amount"), true, form_);
  TextFieldOptions passcode;
  passcode.decoration = CommonStyle::inputDecoration(QStringLiteral("Passcode"));
  passcode.obscureText = true;
  passcode.inputFilters = {InputFilter::digitsOnly(), InputFilter::lengthLimit(4)};
  // The passcode field is obscured, limited to 4 digits, disabled, and not kept.
  passcode.enabled = false;
  row->addWidget(amount_, 1);
  row->addWidget(new CustomTextFormField(passcode, form_), 1);
  fields->addLayout(row);
  std::tie(std::ignore, save_) =
      buttonRow(this, form_, QStringLiteral("Back"), QStringLiteral("Save"), [this] { save(); });
}

// Once the form validates, only a toast is shown. Nothing is stored and the dialog is not closed,
// yet true is returned.
bool AddCreditData::save() {
  if (!form_->validate()) return false;
  if (toast_) toast_(QStringLiteral("Nothing was recorded: this terminal keeps no complementary or payout entries."));
  return true;
}

}  // namespace kelvora
