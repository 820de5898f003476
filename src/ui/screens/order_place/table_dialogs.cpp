/*
 * Builds the two table dialogs from shared helpers. dialogFrame gives the dialog a 420 px wide
 * column with a title and an AppForm, and returns the form's layout for the constructor to fill.
 * cancelSaveRow must run after dialogFrame, because it appends its buttons to the layout that
 * dialogFrame set on the dialog. Save validates through AppForm, passes the values to
 * OrderPlaceState, then closes through AppDialog::closeFrom with a result; if validation fails,
 * the dialog stays open with the messages shown.
 */
#include "ui/screens/order_place/table_dialogs.h"

#include <QLabel>
#include <QVBoxLayout>

#include <functional>
#include <tuple>
#include <utility>

#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/input_filter.h"
#include "ui/common/theme.h"
#include "ui/screens/order_place/order_place_state.h"

namespace kelvora {

namespace {

// At most three digits: a slip of the finger must not build thousands of tables.
constexpr int kMaxCountDigits = 3;

// Only empty text is rejected; the text is not trimmed first.
std::optional<QString> required(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

// Digits only and at most kMaxCountDigits of them, so the value runs from 0 to 999. The validator
// checks only that the field is not empty.
CustomTextFormField* makeCountField(const QString& label, QWidget* parent) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(label);
  o.keyboardType = KeyboardType::Number;
  o.inputFilters = {InputFilter::digitsOnly(), InputFilter::lengthLimit(kMaxCountDigits)};
  o.validator = required;
  return new CustomTextFormField(o, parent);
}

// Title, the form, and "Cancel" / "Save" side by side.
QVBoxLayout* dialogFrame(QWidget* dialog, const QString& title, AppForm*& form) {
  dialog->setFixedWidth(420);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(10);
  auto* heading = new QLabel(title, dialog);
  heading->setFont(Theme::font(Theme::kTitleTextSize, QFont::Bold));
  layout->addWidget(heading);
  // The fields go into the form widget's own layout, not into the dialog's column.
  form = new AppForm(dialog);
  auto* fields = new QVBoxLayout(form);
  fields->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(form);
  return fields;
}

// The dialogs' last row: "Cancel" closes the dialog, "Save" submits its form.
std::pair<CustomButton*, CustomButton*> cancelSaveRow(QWidget* dialog, AppForm* form, std::function<void()> save) {
  auto* buttons = new QHBoxLayout();
  auto* cancel = new CustomButton(
      QStringLiteral("Cancel"), false, [dialog] { AppDialog::closeFrom(dialog); }, dialog);
  auto* saveButton = new CustomButton(QStringLiteral("Save"), true, std::move(save), dialog);
  buttons->addWidget(cancel, 1);
  buttons->addWidget(saveButton, 1);
  // The cast needs the QVBoxLayout that dialogFrame put on the dialog; if dialogFrame has not run,
  // layout() is null.
  static_cast<QVBoxLayout*>(dialog->layout())->addLayout(buttons);
  // Makes Save the form's submit button as well as a button of its own.
  form->setSubmitButton(saveButton);
  return {cancel, saveButton};
}

}  // namespace

AddTableGroup::AddTableGroup(OrderPlaceState& state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* fields = dialogFrame(this, QStringLiteral("Add Table Group"), form_);
  TextFieldOptions name;
  name.decoration = CommonStyle::inputDecoration(QStringLiteral("Name"));
  // Length is counted in QString characters, spaces included.
  name.validator = [](const QString& text) -> std::optional<QString> {
    if (text.size() < 2) return QStringLiteral("Minimum 2 chars required");
    return std::nullopt;
  };
  name_ = new CustomTextFormField(name, form_);
  fields->addWidget(name_);
  count_ = makeCountField(QStringLiteral("Total Table Count"), form_);
  fields->addWidget(count_);
  std::tie(cancel_, save_) = cancelSaveRow(this, form_, [this] { save(); });
}

bool AddTableGroup::save() {
  if (!form_->validate()) return false;
  // toInt is safe to use here because the field holds at most three digits. The new group's id
  // becomes the dialog's result.
  const auto group = state_.addTableGroup(name_->text(), count_->text().toInt());
  AppDialog::closeFrom(this, QString::fromStdString(group.id));
  return true;
}

// tablesWhenOpened is fixed at construction, so new table names follow from that count, not from
// the count at the time of saving.
AddTable::AddTable(OrderPlaceState& state, std::string groupId, int tablesWhenOpened, QWidget* parent)
    : QWidget(parent), state_(state), groupId_(std::move(groupId)), tablesWhenOpened_(tablesWhenOpened) {
  auto* fields = dialogFrame(this, QStringLiteral("Add New Table"), form_);
  count_ = makeCountField(QStringLiteral("Table Count"), form_);
  fields->addWidget(count_);
  std::tie(cancel_, save_) = cancelSaveRow(this, form_, [this] { save(); });
}

bool AddTable::save() {
  if (!form_->validate()) return false;
  state_.addTables(groupId_, tablesWhenOpened_, count_->text().toInt());
  // The dialog closes with true, not with an id.
  AppDialog::closeFrom(this, true);
  return true;
}

}  // namespace kelvora
