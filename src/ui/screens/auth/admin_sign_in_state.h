#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "services/future_guard.h"

namespace kelvora {

class AdminService;

// What account sign-in decides, without a widget: the mode (e-mail or phone), the field rules, and the
// sign-in itself, one at a time. The typed texts stay in the screen's fields, one per mode.
class AdminSignInState : public QObject {
  Q_OBJECT

 public:
  explicit AdminSignInState(AdminService& service, QObject* parent = nullptr);

  bool emailMode() const { return emailMode_; }
  void setEmailMode(bool email);
  bool busy() const { return busy_; }

  // The first failing rule's message, or none.
  static std::optional<QString> checkEmail(const QString& text);
  static std::optional<QString> checkRequired(const QString& text);

  // Signs in with the texts as typed (the e-mail address or phone number is trimmed) in the current
  // mode; false, and nothing sent, while a sign-in is under way.
  bool signIn(const QString& emailOrPhone, const QString& password);

 Q_SIGNALS:
  void emailModeChanged(bool email);
  void busyChanged(bool busy);
  // A sign-in has ended; `refusal` is the back office's message when it was refused.
  void finished(bool signedIn, const QString& refusal);

 private:
  void setBusy(bool busy);
  AdminService& service_;
  FutureGuard futures_;  // the service's answers this state waits on; cancelled when it goes
  bool emailMode_ = true;
  bool busy_ = false;
};

}  // namespace kelvora
