#include "ui/screens/payment/payment_dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <tuple>

#include "core/order/payment_rules.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/form_dialog.h"
#include "ui/common/input_filter.h"
#include "ui/screens/payment/payment_state.h"

namespace kelvora {

namespace {

std::optional<QString> required(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

}  // namespace

// Credit.

AddCreditTender::AddCreditTender(PaymentState& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* fields = formDialogFrame(this, 350, QStringLiteral("CREDIT DETAILS"), form_);
  amount_ = kelvora::amountField(QStringLiteral("Credit amount"), false, form_);
  fields->addWidget(amount_);
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(QStringLiteral("Notes"));
  o.keyboardType = KeyboardType::Multiline;
  o.minLines = 4;
  o.maxLines = 5;
  o.validator = required;
  notes_ = new CustomTextFormField(o, form_);
  fields->addWidget(notes_);
  std::tie(std::ignore, apply_) =
      formDialogButtons(this, form_, QStringLiteral("Cancel"), QStringLiteral("Apply"), [this] { apply(); });
}

bool AddCreditTender::apply() {
  if (!form_->validate()) return false;
  state_.applyCredit(parseAmount(amount_->text().toStdString()).value_or(0), notes_->text());
  AppDialog::closeFrom(this, true);
  return true;
}

// Complementary and payout.

AddCreditData::AddCreditData(const QString& title, std::function<void(const QString&)> toast, QWidget* parent)
    : QWidget(parent), toast_(std::move(toast)) {
  auto* fields = formDialogFrame(this, 350, title.toUpper(), form_);
  TextFieldOptions name;
  name.decoration = CommonStyle::inputDecoration(QStringLiteral("Name"));
  name.validator = required;
  name_ = new CustomTextFormField(name, form_);
  fields->addWidget(name_);
  TextFieldOptions phone;
  phone.decoration = CommonStyle::inputDecoration(QStringLiteral("Phone"));
  phone.keyboardType = KeyboardType::Phone;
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
  fields->addWidget(new CustomTextFormField(email, form_));
  // One address text, shown in both address fields.
  TextFieldOptions address;
  address.decoration = CommonStyle::inputDecoration(QStringLiteral("Address"));
  auto* first = new CustomTextFormField(address, form_);
  auto* second = new CustomTextFormField(address, form_);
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
  passcode.enabled = false;
  row->addWidget(amount_, 1);
  row->addWidget(new CustomTextFormField(passcode, form_), 1);
  fields->addLayout(row);
  std::tie(std::ignore, save_) =
      formDialogButtons(this, form_, QStringLiteral("Back"), QStringLiteral("Save"), [this] { save(); });
}

bool AddCreditData::save() {
  if (!form_->validate()) return false;
  if (toast_) toast_(QStringLiteral("Nothing was recorded: this terminal keeps no complementary or payout entries."));
  return true;
}

}  // namespace kelvora
