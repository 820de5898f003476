#pragma once

#include <QWidget>

#include "ui/screens/auth/staff_sign_in_state.h"
#include "ui/shell/page_context.h"

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;

// A staff member of the selected register signs in by user name and password. The widget holds the
// typed texts and shows StaffSignInState.
class StaffSignInScreen : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kRefused = StaffSignInState::kRefused;

  explicit StaffSignInScreen(PageContext& context, QWidget* parent = nullptr);
  StaffSignInState& state() { return *state_; }
  CustomTextFormField* userNameField() const { return userName_; }
  CustomTextFormField* passwordField() const { return password_; }
  CustomButton* signInButton() const { return signIn_; }

 Q_SIGNALS:
  // The outcome of a sign-in tried by the button.
  void signInFinished(bool signedIn);

 private:
  void submit();
  StaffSignInState* state_ = nullptr;
  AppForm* form_ = nullptr;
  CustomTextFormField* userName_ = nullptr;
  CustomTextFormField* password_ = nullptr;
  CustomButton* signIn_ = nullptr;
};

}  // namespace kelvora
