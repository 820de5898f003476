#pragma once

#include <QWidget>

#include "ui/shell/page_context.h"

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;

// A staff member of the selected register signs in by user name and password.
class StaffSignInScreen : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kRefused = QStringLiteral("Please check username and password.");

  explicit StaffSignInScreen(PageContext& context, QWidget* parent = nullptr);
  CustomTextFormField* userNameField() const { return userName_; }
  CustomTextFormField* passwordField() const { return password_; }
  CustomButton* signInButton() const { return signIn_; }

 Q_SIGNALS:
  // The outcome of a sign-in tried by the button.
  void signInFinished(bool signedIn);

 private:
  void submit();
  PageContext& context_;
  AppForm* form_ = nullptr;
  CustomTextFormField* userName_ = nullptr;
  CustomTextFormField* password_ = nullptr;
  CustomButton* signIn_ = nullptr;
};

}  // namespace kelvora
