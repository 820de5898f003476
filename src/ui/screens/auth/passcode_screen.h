#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "ui/screens/auth/passcode_state.h"
#include "ui/shell/page_context.h"

class QLabel;

namespace kelvora {

class CustomButton;

// Unlocks the terminal with the signed-in staff member's four-digit passcode. The widget shows
// PasscodeState: the marks, the keypad and the message.
class PasscodeScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDigits = PasscodeState::kDigits;

  explicit PasscodeScreen(PageContext& context, QWidget* parent = nullptr);

  // Presses a keypad key by its text: "0"-"9", "⏎", "⌫".
  void press(const QString& key) { state_->press(key); }
  PasscodeState& state() { return *state_; }
  QString entry() const { return state_->entry(); }
  QString message() const;
  CustomButton* key(const QString& text) const;
  // How many marks are filled.
  int filledMarks() const;

 Q_SIGNALS:
  // A four-digit entry was tried; `message` is empty on success.
  void tried(const QString& message);

 private:
  void updateMarks();
  PasscodeState* state_ = nullptr;
  QList<QWidget*> marks_;
  QList<CustomButton*> keys_;
  QLabel* message_ = nullptr;
};

}  // namespace kelvora
