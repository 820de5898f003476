/*
 * Builds the account sign-in form and leaves every decision to AdminSignInState. The Phone and
 * Email buttons set the state's mode, and the state's emailModeChanged signal decides which
 * identifier field shows. Sign In validates the form and passes the visible field's text and the
 * password to the state. The state's busyChanged and finished signals drive the button's busy
 * look, the refusal toast and signInFinished, so the widget keeps no sign-in flags of its own.
 */
#include "ui/screens/auth/admin_sign_in_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "services/admin_service.h"
#include "services/service_registry.h"
#include "ui/common/app_form.h"
#include "ui/common/clean_button.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"

namespace kelvora {

AdminSignInScreen::AdminSignInScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  // The state is a child of the screen, so it and the answers it waits on go away with the screen.
  state_ = new AdminSignInState(context.services.get<AdminService>(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(titleBarWithClean({}, context.services, this));
  layout->addStretch();

  form_ = new AppForm(this);
  form_->setFixedWidth(350);
  auto* formLayout = new QVBoxLayout(form_);
  auto* modes = new QHBoxLayout();
  phoneButton_ = new CustomButton(
      QStringLiteral("Phone"), false, [this] { state_->setEmailMode(false); }, form_);
  emailButton_ = new CustomButton(
      QStringLiteral("Email"), true, [this] { state_->setEmailMode(true); }, form_);
  modes->addWidget(phoneButton_);
  modes->addWidget(emailButton_);
  formLayout->addLayout(modes);

  TextFieldOptions emailOptions;
  emailOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Email Address"));
  emailOptions.keyboardType = KeyboardType::Email;
  // The e-mail field must be present and well formed; the phone and password fields only need to
  // be non-empty.
  emailOptions.validator = &AdminSignInState::checkEmail;
  email_ = new CustomTextFormField(emailOptions, form_);
  formLayout->addWidget(email_);

  TextFieldOptions phoneOptions;
  phoneOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Phone Number"));
  phoneOptions.keyboardType = KeyboardType::Phone;
  phoneOptions.validator = &AdminSignInState::checkRequired;
  phone_ = new CustomTextFormField(phoneOptions, form_);
  formLayout->addWidget(phone_);

  TextFieldOptions passwordOptions;
  passwordOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Password"));
  passwordOptions.obscureText = true;
  passwordOptions.obscureToggle = true;
  passwordOptions.validator = &AdminSignInState::checkRequired;
  password_ = new CustomTextFormField(passwordOptions, form_);
  formLayout->addWidget(password_);

  signIn_ = new CustomButton(
      QStringLiteral("Sign In"), true, [this] { submit(); }, form_);
  formLayout->addWidget(signIn_);
  form_->setSubmitButton(signIn_);
  layout->addWidget(form_, 0, Qt::AlignHCenter);
  layout->addStretch();
  connect(state_, &AdminSignInState::emailModeChanged, this, &AdminSignInScreen::showMode);
  // The button's busy look follows the state's busy flag for the whole round trip to the service.
  connect(state_, &AdminSignInState::busyChanged, signIn_, &CustomButton::setBusy);
  // Only a refusal is shown, on the top-level window rather than this screen; signInFinished is
  // sent for both outcomes.
  connect(state_, &AdminSignInState::finished, this, [this](bool signedIn, const QString& refusal) {
    if (!signedIn) showToast(window(), refusal);
    Q_EMIT signInFinished(signedIn);
  });
  // emailModeChanged fires only on a real change, so the starting mode is applied here by hand;
  // without this call both identifier fields would show.
  showMode(state_->emailMode());
}

void AdminSignInScreen::showMode(bool email) {
  emailButton_->setHighlighted(email);
  phoneButton_->setHighlighted(!email);
  // Hidden fields keep their text and take no part in validation.
  email_->setVisible(email);
  phone_->setVisible(!email);
}

void AdminSignInScreen::submit() {
  if (state_->busy()) return;  // the sign-in under way answers first
  // A form that fails validation sends nothing and leaves the state untouched.
  if (!form_->validate()) return;
  // The text comes from the field that showMode made visible, because both follow the same mode.
  state_->signIn(state_->emailMode() ? email_->text() : phone_->text(), password_->text());
}

}  // namespace kelvora
