#pragma once

#include <QObject>
#include <QString>

#include "services/future_guard.h"

namespace kelvora {

class RegisterService;

// What the passcode lock holds and does, without a widget: the digits entered (four at most), and the
// refusal message, which stays until the screen is left. Every entry of exactly four digits is tried.
class PasscodeState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDigits = 4;
  static inline const QString kEnter = QStringLiteral("⏎");
  static inline const QString kBackspace = QStringLiteral("⌫");

  explicit PasscodeState(RegisterService& service, QObject* parent = nullptr);

  // A keypad key by its text: "0"-"9" appends (not past four digits), "⌫" removes the last digit,
  // "⏎" does nothing.
  void press(const QString& key);
  QString entry() const { return entry_; }
  QString message() const { return message_; }

 Q_SIGNALS:
  void entryChanged(const QString& entry);
  void messageChanged(const QString& message);
  // A four-digit entry was tried; `message` is empty on success.
  void tried(const QString& message);

 private:
  void setEntry(QString entry);
  RegisterService& service_;
  QString entry_;
  QString message_;
  FutureGuard futures_;  // the service's answers this state waits on; cancelled when it goes
};

}  // namespace kelvora
