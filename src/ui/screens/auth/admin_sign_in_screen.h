#pragma once

#include <QWidget>

#include "ui/screens/auth/admin_sign_in_state.h"
#include "ui/shell/page_context.h"

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;

// Signs the terminal in to the back-office account by e-mail or phone number and password. The widget
// holds the typed texts and shows AdminSignInState.
class AdminSignInScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AdminSignInScreen(PageContext& context, QWidget* parent = nullptr);

  AdminSignInState& state() { return *state_; }
  bool isEmailMode() const { return state_->emailMode(); }
  void setEmailMode(bool email) { state_->setEmailMode(email); }
  CustomButton* phoneButton() const { return phoneButton_; }
  CustomButton* emailButton() const { return emailButton_; }
  CustomTextFormField* emailField() const { return email_; }
  CustomTextFormField* phoneField() const { return phone_; }
  CustomTextFormField* passwordField() const { return password_; }
  CustomButton* signInButton() const { return signIn_; }

 Q_SIGNALS:
  // A sign-in tried by the button has ended; a failure has been shown as a toast.
  void signInFinished(bool signedIn);

 private:
  void submit();
  void showMode(bool email);

  AdminSignInState* state_ = nullptr;
  AppForm* form_ = nullptr;
  CustomButton* phoneButton_ = nullptr;
  CustomButton* emailButton_ = nullptr;
  CustomTextFormField* email_ = nullptr;
  CustomTextFormField* phone_ = nullptr;
  CustomTextFormField* password_ = nullptr;
  CustomButton* signIn_ = nullptr;
};

}  // namespace kelvora
