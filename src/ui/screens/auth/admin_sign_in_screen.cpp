#include "ui/screens/auth/admin_sign_in_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "services/admin_service.h"
#include "services/service_registry.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/screens/auth/sign_in_parts.h"

namespace kelvora {

namespace {
std::optional<QString> required(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}
}  // namespace

AdminSignInScreen::AdminSignInScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(signin::titleBarWithClean({}, context, this));
  layout->addStretch();

  form_ = new AppForm(this);
  form_->setFixedWidth(350);
  auto* formLayout = new QVBoxLayout(form_);
  auto* modes = new QHBoxLayout();
  phoneButton_ = new CustomButton(
      QStringLiteral("Phone"), false, [this] { setEmailMode(false); }, form_);
  emailButton_ = new CustomButton(
      QStringLiteral("Email"), true, [this] { setEmailMode(true); }, form_);
  modes->addWidget(phoneButton_);
  modes->addWidget(emailButton_);
  formLayout->addLayout(modes);

  TextFieldOptions emailOptions;
  emailOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Email Address"));
  emailOptions.keyboardType = KeyboardType::Email;
  emailOptions.validator = [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("Required");
    if (!signin::isValidEmail(text.trimmed())) return QStringLiteral("Valid Email Address Required");
    return std::nullopt;
  };
  email_ = new CustomTextFormField(emailOptions, form_);
  formLayout->addWidget(email_);

  TextFieldOptions phoneOptions;
  phoneOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Phone Number"));
  phoneOptions.keyboardType = KeyboardType::Phone;
  phoneOptions.validator = required;
  phone_ = new CustomTextFormField(phoneOptions, form_);
  formLayout->addWidget(phone_);

  TextFieldOptions passwordOptions;
  passwordOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Password"));
  passwordOptions.obscureText = true;
  passwordOptions.obscureToggle = true;
  passwordOptions.validator = required;
  password_ = new CustomTextFormField(passwordOptions, form_);
  formLayout->addWidget(password_);

  signIn_ = new CustomButton(
      QStringLiteral("Sign In"), true, [this] { submit(); }, form_);
  formLayout->addWidget(signIn_);
  layout->addWidget(form_, 0, Qt::AlignHCenter);
  layout->addStretch();
  setEmailMode(true);
}

void AdminSignInScreen::setEmailMode(bool email) {
  emailMode_ = email;
  emailButton_->setHighlighted(email);
  phoneButton_->setHighlighted(!email);
  // Hidden fields keep their text and take no part in validation.
  email_->setVisible(email);
  phone_->setVisible(!email);
}

void AdminSignInScreen::submit() {
  if (signIn_->isBusy()) return;  // the sign-in under way answers first
  if (!form_->validate()) return;
  auto& admin = context_.services.get<AdminService>();
  const std::string password = password_->text().toStdString();
  auto future = emailMode_ ? admin.signInWithEmailPassword(email_->text().trimmed().toStdString(), password)
                           : admin.signInWithPhonePassword(password, phone_->text().trimmed().toStdString());
  signIn_->setBusy(true);
  QPointer<QWidget> window = this->window();
  future.then(this, [this, window](const AdminService::SignInResult& result) {
    signIn_->setBusy(false);
    if (!result) showToast(window, QString::fromStdString(result.error()));
    Q_EMIT signInFinished(result.has_value());
  });
}

}  // namespace kelvora
