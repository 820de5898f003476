/*
 * Builds the staff sign-in card: the selected branch's name in the title bar, the current
 * register's name, a user name field, a password field and "SIGN IN". The button checks the form
 * and then passes the texts to StaffSignInState. The state's `busyChanged` drives the button
 * spinner, and its `finished` shows a toast on refusal before `signInFinished` is re-emitted. The
 * branch and register names are read once, when the screen is built.
 */
#include "ui/screens/auth/staff_sign_in_screen.h"

#include <QVBoxLayout>

#include "services/new_branch_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "ui/common/app_form.h"
#include "ui/common/card.h"
#include "ui/common/clean_button.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/text_label.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"

namespace kelvora {

StaffSignInScreen::StaffSignInScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  state_ = new StaffSignInState(context.services, this);
  // These are read once; a branch or register chosen later does not change this screen. When none
  // is set, the text stays empty.
  const auto branch = context.services.get<NewBranchService>().selectedBranch.get();
  const auto reg = context.services.get<RegisterService>().currentRegister.get();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(
      titleBarWithClean(branch ? QString::fromStdString(branch->branchName) : QString(), context.services, this));
  layout->addStretch();

  auto* card = new Card(Qt::white, this);
  card->setFixedWidth(410);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(20, 20, 20, 20);
  cardLayout->addWidget(textLabel(reg ? QString::fromStdString(reg->name) : QString(), 25, Qt::black, card));
  form_ = new AppForm(card);
  auto* formLayout = new QVBoxLayout(form_);
  formLayout->setContentsMargins(0, 0, 0, 0);
  TextFieldOptions userOptions;
  userOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Username"));
  // The same three-character rule applies to both fields.
  userOptions.validator = &StaffSignInState::checkMinimumThree;
  userName_ = new CustomTextFormField(userOptions, form_);
  formLayout->addWidget(userName_);
  TextFieldOptions passwordOptions;
  passwordOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Password"));
  passwordOptions.obscureText = true;
  passwordOptions.obscureToggle = true;
  passwordOptions.validator = &StaffSignInState::checkMinimumThree;
  password_ = new CustomTextFormField(passwordOptions, form_);
  formLayout->addWidget(password_);
  cardLayout->addWidget(form_);
  signIn_ = new CustomButton(
      QStringLiteral("SIGN IN"), true, [this] { submit(); }, card);
  cardLayout->addWidget(signIn_);
  // The form is given its submit button.
  form_->setSubmitButton(signIn_);
  layout->addWidget(card, 0, Qt::AlignHCenter);
  layout->addStretch();
  connect(state_, &StaffSignInState::busyChanged, signIn_, &CustomButton::setBusy);
  connect(state_, &StaffSignInState::finished, this, [this](bool signedIn) {
    // A refusal is toasted on the top-level window, so the toast stays in view whatever this
    // widget's size.
    if (!signedIn) showToast(window(), kRefused);
    Q_EMIT signInFinished(signedIn);
  });
}

void StaffSignInScreen::submit() {
  // `signIn()` also refuses while busy, but returning here skips the form check for a tap made
  // during a try.
  if (state_->busy()) return;  // the passwords are still being checked
  // An invalid form stops here and nothing is sent.
  if (!form_->validate()) return;
  state_->signIn(userName_->text(), password_->text());
}

}  // namespace kelvora
