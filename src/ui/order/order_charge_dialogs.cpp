/*
 * Builds the discount dialog and the other-charge selection dialog on a shared form frame and a
 * shared amount field, and opens each over a screen with its own OrderAdjustments. Each dialog
 * validates its AppForm before handing the typed values to OrderAdjustments, and closes itself
 * only when that call accepts them. The charge dialog rebuilds its tiles whenever the adjustments
 * report a change or the terminal's defined charges change. openOver creates the adjustments
 * before the dialog and then parents them to it, so they last exactly as long as the dialog.
 */
#include "ui/order/order_charge_dialogs.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

#include "core/order/money.h"
#include "core/order/payment_rules.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/form_dialog.h"
#include "ui/common/input_filter.h"
#include "ui/common/switch_button.h"
#include "ui/common/theme.h"
#include "ui/order/order_adjustments.h"

namespace kelvora {

namespace {

// A plain text field with the shared input decoration and the given validator; the caller's layout
// decides where it goes.
CustomTextFormField* textField(const QString& label, FieldValidator validator, QWidget* parent) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(label);
  o.validator = std::move(validator);
  return new CustomTextFormField(o, parent);
}

// Counts the QString length, so with 3 required "ab" returns the message and "abc" passes; an
// empty text fails whenever chars is above zero.
FieldValidator minimumLength(int chars, QString message) {
  return [chars, message = std::move(message)](const QString& text) -> std::optional<QString> {
    if (text.size() < chars) return message;
    return std::nullopt;
  };
}

}  // namespace

CustomTextFormField* amountField(const QString& label, bool wholePartRequired, QWidget* parent) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(label);
  o.keyboardType = KeyboardType::Decimal;
  // Rejects any keystroke whose resulting text isAmountInput refuses, so the field never holds a
  // malformed amount; the validator then reports what is still wrong, such as an empty field.
  o.inputFilters = {InputFilter::custom(
      [wholePartRequired](const QString& text) { return isAmountInput(text.toStdString(), wholePartRequired); })};
  o.validator = &OrderAdjustments::checkAmount;
  return new CustomTextFormField(o, parent);
}

// Discount.

AddDiscount::AddDiscount(OrderAdjustments& adjustments, QWidget* parent) : QWidget(parent), adjustments_(adjustments) {
  auto* fields = formDialogFrame(this, 350, QStringLiteral("ADD DISCOUNT"), form_);
  name_ =
      textField(QStringLiteral("Discount Name"), minimumLength(3, QStringLiteral("Minimum 3 chars required")), form_);
  fields->addWidget(name_);
  // The shared amount validator set here is replaced below by one that calls it first and then
  // adds the percentage cap.
  value_ = amountField(QStringLiteral("Discount"), true, form_);
  // A percentage above 100 would make the bill negative and pay money out.
  value_->setValidator([this](const QString& text) -> std::optional<QString> {
    if (auto error = OrderAdjustments::checkAmount(text)) return error;
    // isFlat_ is read when validation runs, so flipping the switch after typing takes effect on
    // the next validate, which save always runs. Example: "150" with the switch on Percentage
    // gives "At most 100%"; with Flat it passes.
    if (!isFlat_ && parseAmount(text.toStdString()).value_or(0) > 100) return QStringLiteral("At most 100%");
    return std::nullopt;
  });
  fields->addWidget(value_);
  auto* row = new QHBoxLayout();
  auto* percentage = new QLabel(QStringLiteral("Percentage"), this);
  percentage->setFont(Theme::font(16));
  auto* flat = new QLabel(QStringLiteral("Flat"), this);
  flat->setFont(Theme::font(16));
  flat_ = new Switch(this);
  // Checked means flat, which matches the initial isFlat_ of true; the "Percentage" label sits
  // left of the switch and "Flat" to its right.
  flat_->setChecked(true);
  connect(flat_, &QAbstractButton::toggled, this, [this](bool on) { isFlat_ = on; });
  row->addWidget(percentage);
  row->addStretch();
  row->addWidget(flat_);
  row->addStretch();
  row->addWidget(flat);
  fields->addLayout(row);
  // Only the save button is kept; the cancel button returned first is dropped.
  std::tie(std::ignore, save_) =
      formDialogButtons(this, form_, QStringLiteral("Cancel"), QStringLiteral("Save"), [this] { AddDiscount::save(); });
}

bool AddDiscount::save() {
  // Validation comes first, so applyDiscount only ever sees text that the field validators
  // accepted.
  if (!form_->validate()) return false;
  // A refused discount leaves the dialog open with what was typed; the refusal is said.
  if (!adjustments_.applyDiscount(name_->text(), isFlat_, parseAmount(value_->text().toStdString()).value_or(0)))
    return false;
  // Closing with true is the accepted result.
  AppDialog::closeFrom(this, true);
  return true;
}

// Other charges.

OtherChargeSelection::OtherChargeSelection(OrderAdjustments& adjustments, QWidget* parent)
    : QWidget(parent), adjustments_(adjustments) {
  auto* fields = formDialogFrame(this, 400, QStringLiteral("Other Charge Selection"), form_);
  grid_ = new QWidget(this);
  auto* grid = new QGridLayout(grid_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(6);
  // Inserts the tile grid at position 1 of the vertical layout that formDialogFrame set on this
  // dialog, right after its first item; the Add button is appended at the end below.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, grid_);
  name_ = textField(QStringLiteral("Name"), minimumLength(2, QStringLiteral("Minimum 2 chars required")), form_);
  fields->addWidget(name_);
  charge_ = amountField(QStringLiteral("Charge"), false, form_);
  fields->addWidget(charge_);
  add_ = new CustomButton(
      QStringLiteral("Add"), true, [this] { add(); }, this);
  static_cast<QVBoxLayout*>(layout())->addWidget(add_);
  form_->setSubmitButton(add_);
  // The first build runs before the connections, so the tiles show the charges as they are when
  // the dialog opens.
  rebuildTiles();
  // The tiles follow the terminal's charges and the order (a charge on the order is highlighted).
  connect(&adjustments_, &OrderAdjustments::changed, this, &OtherChargeSelection::rebuildTiles);
  // The handle is stored in subscriptions_, which is destroyed together with the dialog.
  subscriptions_.push_back(adjustments_.definedCharges().subscribe([this](const auto&) { rebuildTiles(); }));
}

OtherChargeSelection::~OtherChargeSelection() = default;

void OtherChargeSelection::rebuildTiles() {
  auto* grid = static_cast<QGridLayout*>(grid_->layout());
  // deleteLater defers destruction to the event loop, so when a tile's own tap toggles a charge
  // and a rebuild follows, that tile is not destroyed while its handler is still running.
  for (auto* tile : tiles_) tile->deleteLater();
  tiles_.clear();
  int i = 0;
  for (const OtherChargeModel& charge : adjustments_.definedCharges()) {
    CustomButtonOptions o;
    // The label is the name, two spaces, then the value formatted by numToAmount.
    o.label =
        QString::fromStdString(charge.name) + QStringLiteral("  ") + QString::fromStdString(numToAmount(charge.value));
    o.highlighted = adjustments_.chargeApplied(charge.id);
    // The charge is captured by value, so the tap acts on the charge as it was listed even after
    // the list changes.
    o.onTap = [this, charge] { adjustments_.toggleCharge(charge); };
    o.width = 175;
    o.padding = {8, 6, 8, 6};
    o.fontSize = 15;
    auto* tile = new CustomButton(o, grid_);
    QFont bold = tile->font();
    bold.setBold(true);
    tile->setFont(bold);
    // Two tiles per row, filled left to right: index 0 goes to (0,0), 1 to (0,1), 2 to (1,0) and 3
    // to (1,1).
    grid->addWidget(tile, i / 2, i % 2);
    tiles_.push_back(tile);
    ++i;
  }
}

bool OtherChargeSelection::add() {
  if (!form_->validate()) return false;
  // A refused charge keeps the dialog open with the typed values, as a refused discount does.
  if (!adjustments_.addCharge(name_->text(), parseAmount(charge_->text().toStdString()).value_or(0))) return false;
  AppDialog::closeFrom(this, true);
  return true;
}

namespace {

template <class Dialog>
AppDialog* openOver(QWidget* parent, ServiceRegistry& services, const std::string& localId,
                    std::function<void(const QString&)> toast) {
  // The toast passed in here is how these adjustments report refusals.
  auto* adjustments = new OrderAdjustments(services, localId, std::move(toast));
  auto* dialog = new Dialog(*adjustments);
  // Parenting after construction makes the adjustments a QObject child of the dialog. Children are
  // deleted in QObject's destructor, which runs after the dialog's own members, and those members
  // hold a reference to the adjustments.
  adjustments->setParent(dialog);
  return showAppDialog(parent, dialog);
}

}  // namespace

AppDialog* openDiscountDialog(QWidget* parent, ServiceRegistry& services, const std::string& localId,
                              std::function<void(const QString&)> toast) {
  return openOver<AddDiscount>(parent, services, localId, std::move(toast));
}

AppDialog* openChargesDialog(QWidget* parent, ServiceRegistry& services, const std::string& localId,
                             std::function<void(const QString&)> toast) {
  return openOver<OtherChargeSelection>(parent, services, localId, std::move(toast));
}

}  // namespace kelvora
