#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kelvora {

class ServiceRegistry;

// What staff sign-in decides, without a widget: the field rule and the sign-in, one at a time; a
// staff member signed in starts the synchronisation with the back office.
class StaffSignInState : public QObject {
  Q_OBJECT

 public:
  static inline const QString kRefused = QStringLiteral("Please check username and password.");

  explicit StaffSignInState(ServiceRegistry& services, QObject* parent = nullptr);

  bool busy() const { return busy_; }
  // "Minimum 3 chars required" for a shorter text.
  static std::optional<QString> checkMinimumThree(const QString& text);

  // Signs in with the user name and password as typed; false, and nothing tried, while the passwords
  // of an earlier try are still being checked.
  bool signIn(const QString& userName, const QString& password);

 Q_SIGNALS:
  void busyChanged(bool busy);
  void finished(bool signedIn);

 private:
  void setBusy(bool busy);
  ServiceRegistry& services_;
  bool busy_ = false;
};

}  // namespace kelvora
