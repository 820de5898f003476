/*
 * Holds the sign-in mode and the busy flag, and runs at most one sign-in at a time through
 * AdminService. Both setters signal only on a real change. Each sign-in's answer is tracked by the
 * FutureGuard; when it arrives, it clears busy and emits finished.
 */
#include "ui/screens/auth/admin_sign_in_state.h"

#include "core/email_address.h"
#include "services/admin_service.h"

namespace kelvora {

AdminSignInState::AdminSignInState(AdminService& service, QObject* parent) : QObject(parent), service_(service) {}

void AdminSignInState::setEmailMode(bool email) {
  if (emailMode_ == email) return;
  emailMode_ = email;
  Q_EMIT emailModeChanged(email);
}

std::optional<QString> AdminSignInState::checkEmail(const QString& text) {
  // Presence is checked first, so an empty field reads "Required" rather than the address message.
  if (auto missing = checkRequired(text)) return missing;
  // Surrounding spaces are ignored for the format check; signIn trims the same way before sending.
  if (!isValidEmail(text.trimmed().toStdString())) return QStringLiteral("Valid Email Address Required");
  return std::nullopt;
}

std::optional<QString> AdminSignInState::checkRequired(const QString& text) {
  // Text made only of spaces counts as present here.
  if (text.isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

bool AdminSignInState::signIn(const QString& emailOrPhone, const QString& password) {
  if (busy_) return false;  // the sign-in under way answers first
  const std::string id = emailOrPhone.trimmed().toStdString();
  auto future = emailMode_ ? service_.signInWithEmailPassword(id, password.toStdString())
                           : service_.signInWithPhonePassword(password.toStdString(), id);
  // From here until the answer, further signIn calls return false.
  setBusy(true);
  futures_.track(future).then(this, [this](const AdminService::SignInResult& result) {
    setBusy(false);
    // On success the refusal text is empty; otherwise it carries the service's error text.
    Q_EMIT finished(result.has_value(), result ? QString() : QString::fromStdString(result.error()));
  });
  return true;
}

void AdminSignInState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged(busy);
}

}  // namespace kelvora
