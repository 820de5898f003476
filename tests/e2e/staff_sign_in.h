#pragma once

// The staff steps of the sign-in gate, as a person takes them on the real screens.

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "common/wait.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"

namespace kelvora::test {

// Types the user name and password on the staff sign-in step and signs in; the gate asks for the passcode.
inline void signInStaff(AuthGuard& guard, const QString& userName, const QString& password) {
  ASSERT_EQ(guard.step(), AuthGuard::Step::StaffSignIn);
  auto* staff = qobject_cast<StaffSignInScreen*>(guard.stepScreen());
  ASSERT_NE(staff, nullptr);
  QTest::keyClicks(staff->userNameField()->lineEdit(), userName);
  QTest::keyClicks(staff->passwordField()->lineEdit(), password);
  QTest::mouseClick(staff->signInButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return guard.step() == AuthGuard::Step::Passcode; }));
}

// Presses the passcode's digits on the passcode step.
inline void enterPasscode(AuthGuard& guard, const QString& digits) {
  ASSERT_EQ(guard.step(), AuthGuard::Step::Passcode);
  auto* passcode = qobject_cast<PasscodeScreen*>(guard.stepScreen());
  ASSERT_NE(passcode, nullptr);
  for (const QChar digit : digits) passcode->press(QString(digit));
}

}  // namespace kelvora::test
