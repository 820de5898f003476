#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/models/register_model.h"
#include "core/models/shift_model.h"
#include "core/models/staff_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/action_result.h"
#include "services/future_guard.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

class RegisterService;

// The open shift.
class ShiftService final : public Service {
 public:
  using ShiftPtr = std::shared_ptr<const ShiftModel>;
  // Uploads the paid orders; done once the back office has them.
  using OrderUpload = std::function<QFuture<ActionResult>()>;

  explicit ShiftService(ServiceEnv env);
  void onReady() override;

  // Opens a shift for the register and staff member. An open shift is never replaced (its record
  // would be lost): false then, and nothing changes.
  bool startShift(const RegisterModel& reg, const StaffModel& staff, double openingCash, std::string notes);

  // Ends the shift with its ended record: uploads the paid orders and waits, sends the summary, then
  // clears the shift and releases the register and the staff member. When the back office cannot be
  // reached or refuses either call, all stays as it was and the failure says why; a refusal with
  // HTTP 401 also runs the sign-in-expired action (the account signs in again, the orders stay). A call
  // while an end is under way joins it (a page rebuilt after the lock must not file a second summary).
  QFuture<ActionResult> endShift(ShiftModel ended, RegisterService& registerService);
  bool ending() const { return ending_.running(); }
  // The end under way, for a screen built while it runs; call only while ending().
  QFuture<ActionResult> joinEnd() { return ending_.join(futures_); }

  void setOrderUpload(OrderUpload upload) { orderUpload_ = std::move(upload); }
  void setOnSignInExpired(std::function<void()> action) { signInExpired_ = std::move(action); }
  // Lives as long as the service: continuations that must run even when the asking screen is gone.
  QObject& contextObject() { return context_; }

  OwnedValue<ShiftService, ShiftPtr> shift;

 private:
  void _handleStorage();
  ApiManager& api_;
  const Clock& clock_;
  QObject context_;
  SharedRun<ActionResult> ending_;
  FutureGuard futures_;  // after the context: its futures end before it
  OrderUpload orderUpload_;
  std::function<void()> signInExpired_;
  StoredRecord<ShiftModel> shiftStorage_;
};

}  // namespace kelvora
