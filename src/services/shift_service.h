#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "core/models/register_model.h"
#include "core/models/shift_model.h"
#include "core/models/staff_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

class RegisterService;

// The open shift.
class ShiftService final : public Service {
 public:
  using ShiftPtr = std::shared_ptr<const ShiftModel>;
  // Uploads the paid orders; true once the back office has them.
  using OrderUpload = std::function<QFuture<bool>()>;

  explicit ShiftService(ServiceEnv env);
  void onReady() override;

  // Opens a shift for the register and staff member. An open shift is never replaced (its record
  // would be lost): false then, and nothing changes.
  bool startShift(const RegisterModel& reg, const StaffModel& staff, double openingCash, std::string notes);

  // Ends the shift with its ended record: uploads the paid orders and waits, sends the summary, then
  // clears the shift and releases the register and the staff member. Yields false, leaving all as it
  // was, when the back office cannot be reached; a refused summary still ends the shift.
  QFuture<bool> endShift(ShiftModel ended, RegisterService& registerService);

  void setOrderUpload(OrderUpload upload) { orderUpload_ = std::move(upload); }
  // Lives as long as the service: continuations that must run even when the asking screen is gone.
  QObject& contextObject() { return context_; }

  Observable<ShiftPtr> shift;

 private:
  void _handleStorage();
  ApiManager& api_;
  const Clock& clock_;
  QObject context_;
  OrderUpload orderUpload_;
  StoredRecord<ShiftModel> shiftStorage_;
};

}  // namespace kelvora
