#pragma once

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/models/register_model.h"
#include "core/models/staff_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/future_guard.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The selected register, the signed-in staff member and the inactivity lock.
class RegisterService final : public Service {
 public:
  static constexpr int kLockAfterMinutes = 15;
  static inline const std::string kPasscodeRefused = "Please check passcode.";

  using RegisterPtr = std::shared_ptr<const RegisterModel>;
  using StaffPtr = std::shared_ptr<const StaffModel>;

  explicit RegisterService(ServiceEnv env);
  void onReady() override;

  // The account's registers, built (and their staff secrets hashed) off the UI thread. None when the
  // fetch failed or a record could not be read.
  QFuture<std::optional<std::vector<RegisterModel>>> getALlRegister();
  // Waits (one second, so that the stored account and branch are in the headers), fetches the
  // registers and selects the one with the identifier (by default the current register's).
  QFuture<void> getRegisterById(std::optional<std::string> id = std::nullopt);
  void saveRegister(const RegisterModel& reg);
  void setRegister();

  // Signs in the first staff member of the register with exactly this user name and password.
  QFuture<bool> posUserSignIn(const std::string& password, const std::string& userName);
  void removePosUser();
  // Nothing on success; otherwise the message to show.
  QFuture<std::optional<std::string>> passcodeSignIn(const std::string& passcode);

  // Called on every pointer event anywhere on the screen.
  void activityEvent();
  // One tick of the lock timer: locks after 15 whole idle minutes.
  void checkLock();

  // Whether a shift is open: the register restored at start is then kept even when the back office no
  // longer lists it, as the shift's summary names it.
  void setShiftOpen(std::function<bool()> open) { shiftOpen_ = std::move(open); }

  // Test hook: the wait of getRegisterById.
  void setRegisterWait(std::chrono::milliseconds wait) { registerWait_ = wait; }

  // The selected register (`register` is a keyword in C++).
  OwnedValue<RegisterService, RegisterPtr> currentRegister;
  OwnedValue<RegisterService, StaffPtr> posUser;
  OwnedValue<RegisterService, bool> locked{true};
  OwnedValue<RegisterService, Clock::TimePoint> lastActivity;
  // True from the start until the stored sign-in state is known: the ready step has run and a stored
  // register has been confirmed by the back office (or kept, when it cannot be reached).
  OwnedValue<RegisterService, bool> restoring{true};

  // The identifier of the register stored at the last run; the register itself is fetched again.
  const std::optional<std::string>& storedRegisterId() const { return storedRegisterId_; }

 private:
  void _handleStorage();
  ApiManager& api_;
  const Clock& clock_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
  StoredRecord<RegisterModel> registerStorage_;
  std::optional<std::string> storedRegisterId_;
  RegisterPtr storedRegister_;
  QTimer lockTimer_;
  std::chrono::milliseconds registerWait_{1000};
  std::function<bool()> shiftOpen_;
};

}  // namespace kelvora
