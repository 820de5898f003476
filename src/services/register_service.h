#pragma once

#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/json_record.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The selected register, the signed-in staff member and the inactivity lock.
class RegisterService final : public Service {
 public:
  static constexpr int kLockAfterMinutes = 15;

  explicit RegisterService(ServiceEnv env);
  void onReady() override;

  // Called on every pointer event anywhere on the screen.
  void activityEvent();
  // One tick of the lock timer: locks after 15 whole idle minutes.
  void checkLock();

  // The selected register (`register` is a keyword in C++).
  Observable<std::shared_ptr<const JsonRecord>> currentRegister;
  Observable<std::shared_ptr<const JsonRecord>> posUser;
  Observable<bool> locked{true};
  Observable<Clock::TimePoint> lastActivity;

  // The identifier of the register stored at the last run; the register itself is fetched again.
  const std::optional<std::string>& storedRegisterId() const { return storedRegisterId_; }

 private:
  void _handleStorage();
  const Clock& clock_;
  StoredRecord<JsonRecord> registerStorage_;
  std::optional<std::string> storedRegisterId_;
  QTimer lockTimer_;
};

}  // namespace kelvora
