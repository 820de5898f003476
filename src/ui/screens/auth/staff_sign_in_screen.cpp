#include "ui/screens/auth/staff_sign_in_screen.h"

#include <QPointer>
#include <QVBoxLayout>

#include "services/new_branch_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/sync_handler.h"
#include "ui/common/app_form.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/screens/auth/sign_in_parts.h"

namespace kelvora {

namespace {
std::optional<QString> minimumThree(const QString& text) {
  if (text.size() < 3) return QStringLiteral("Minimum 3 chars required");
  return std::nullopt;
}
}  // namespace

StaffSignInScreen::StaffSignInScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  const auto branch = context.services.get<NewBranchService>().selectedBranch.get();
  const auto reg = context.services.get<RegisterService>().currentRegister.get();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(
      signin::titleBarWithClean(branch ? QString::fromStdString(branch->branchName) : QString(), context, this));
  layout->addStretch();

  auto* card = signin::card(Qt::white, this);
  card->setFixedWidth(410);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(20, 20, 20, 20);
  cardLayout->addWidget(signin::label(reg ? QString::fromStdString(reg->name) : QString(), 25, Qt::black, card));
  form_ = new AppForm(card);
  auto* formLayout = new QVBoxLayout(form_);
  formLayout->setContentsMargins(0, 0, 0, 0);
  TextFieldOptions userOptions;
  userOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Username"));
  userOptions.validator = minimumThree;
  userName_ = new CustomTextFormField(userOptions, form_);
  formLayout->addWidget(userName_);
  TextFieldOptions passwordOptions;
  passwordOptions.decoration = CommonStyle::inputDecoration(QStringLiteral("Password"));
  passwordOptions.obscureText = true;
  passwordOptions.obscureToggle = true;
  passwordOptions.validator = minimumThree;
  password_ = new CustomTextFormField(passwordOptions, form_);
  formLayout->addWidget(password_);
  cardLayout->addWidget(form_);
  signIn_ = new CustomButton(
      QStringLiteral("SIGN IN"), true, [this] { submit(); }, card);
  cardLayout->addWidget(signIn_);
  layout->addWidget(card, 0, Qt::AlignHCenter);
  layout->addStretch();
}

void StaffSignInScreen::submit() {
  if (signIn_->isBusy()) return;  // the passwords are still being checked
  if (!form_->validate()) return;
  signIn_->setBusy(true);
  QPointer<QWidget> window = this->window();
  PageContext* context = &context_;
  QPointer<StaffSignInScreen> self = this;
  context_.services.get<RegisterService>()
      .posUserSignIn(password_->text().toStdString(), userName_->text().toStdString())
      .then(this, [window, context, self](bool signedIn) {
        if (signedIn) {
          syncHandler(context->services);  // not waited for
        } else {
          showToast(window, kRefused);
        }
        if (self) {
          self->signIn_->setBusy(false);
          Q_EMIT self->signInFinished(signedIn);
        }
      });
}

}  // namespace kelvora
