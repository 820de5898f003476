/*
 * Builds the add-branch form under a title bar whose back action returns to the previous page. The
 * form has nine text fields, each with its own validator. The "Add Branch" button validates the
 * whole form, and the only thing it does on success is go back.
 */
#include "ui/screens/auth/add_branch_screen.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "core/email_address.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icons.h"
#include "ui/common/input_filter.h"
#include "ui/common/title_bar.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// Text is not trimmed, so a field holding only spaces passes this check.
std::optional<QString> required(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

}  // namespace

AddBranchScreen::AddBranchScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Add Branch"), this);
  // The lambdas below keep this pointer, not the context reference.
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  form_ = new AppForm(scroll);
  auto* formLayout = new QVBoxLayout(form_);
  // Each call adds its field at the bottom of formLayout, so the order of the calls is the order
  // on screen.
  auto field = [&](const char* label, KeyboardType keyboard, FieldValidator validator,
                   std::vector<InputFilter> filters = {}) {
    TextFieldOptions o;
    o.decoration = CommonStyle::inputDecoration(QString::fromUtf8(label));
    o.keyboardType = keyboard;
    o.validator = std::move(validator);
    o.inputFilters = std::move(filters);
    formLayout->addWidget(new CustomTextFormField(o, form_));
  };
  field("Restaurant Name", KeyboardType::Text, required);
  field("Restaurant Phone Number", KeyboardType::Phone, required);
  // The text is trimmed first, so spaces around an address do not make it fail.
  field("Restaurant Email Address", KeyboardType::Email, [](const QString& text) -> std::optional<QString> {
    if (!isValidEmail(text.trimmed().toStdString())) return QStringLiteral("Email not valid");
    return std::nullopt;
  });
  field("Country", KeyboardType::Text, required);
  field("State", KeyboardType::Text, required);
  field("City", KeyboardType::Text, required);
  field("ZIP / Postal Code", KeyboardType::Number,
        [](const QString& text) -> std::optional<QString> {
          // Only the length is checked: "12345" fails and "1234567" passes, while the digits-only
          // filter limits the field to digits.
          if (text.size() < 6) return QStringLiteral("6 digit required");
          return std::nullopt;
        },
        {InputFilter::digitsOnly()});
  field("Street Name & Number", KeyboardType::Text, required);
  field("Language", KeyboardType::Text, required);
  add_ = new CustomButton(
      QStringLiteral("Add Branch"), true,
      [this, navigator] {
        // When any field fails validation, the screen stays open.
        if (form_->validate()) navigator->back();
      },
      form_);
  formLayout->addWidget(add_);
  form_->setSubmitButton(add_);
  formLayout->addStretch();
  scroll->setWidget(form_);
  layout->addWidget(scroll);
}

}  // namespace kelvora
