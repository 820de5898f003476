#include "ui/screens/auth/staff_sign_in_state.h"

#include <QPointer>

#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/sync_handler.h"

namespace kelvora {

StaffSignInState::StaffSignInState(ServiceRegistry& services, QObject* parent) : QObject(parent), services_(services) {}

std::optional<QString> StaffSignInState::checkMinimumThree(const QString& text) {
  if (text.size() < 3) return QStringLiteral("Minimum 3 chars required");
  return std::nullopt;
}

bool StaffSignInState::signIn(const QString& userName, const QString& password) {
  if (busy_) return false;
  setBusy(true);
  ServiceRegistry* services = &services_;
  QPointer<StaffSignInState> self(this);
  // Run where the service answers, not through this object: a successful sign-in lets the sign-in
  // gate replace the screen, and the synchronisation must start all the same.
  services_.get<RegisterService>()
      .posUserSignIn(password.toStdString(), userName.toStdString())
      .then([services, self](bool signedIn) {
        if (signedIn) syncHandler(*services);  // not waited for
        if (self) {
          self->setBusy(false);
          Q_EMIT self->finished(signedIn);
        }
      });
  return true;
}

void StaffSignInState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged(busy);
}

}  // namespace kelvora
