#include "services/shift_service.h"

#include "core/clock.h"
#include "core/shift/shift_totals.h"
#include "net/api_manager.h"
#include "services/register_service.h"

namespace kelvora {

ShiftService::ShiftService(ServiceEnv env)
    : api_(env.api), clock_(env.clock), shiftStorage_(env.store, "SHIFT", shift, WhenAbsent::WriteNothing) {}

void ShiftService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void ShiftService::_handleStorage() {
  shiftStorage_.load();
}

bool ShiftService::startShift(const RegisterModel& reg, const StaffModel& staff, double openingCash,
                              std::string notes) {
  if (shift.get()) return false;
  shift.set(std::make_shared<const ShiftModel>(
      startedShift(reg.id, reg.name, staff.billingUserName, openingCash, std::move(notes), clock_.now())));
  return true;
}

QFuture<bool> ShiftService::endShift(ShiftModel ended, RegisterService& registerService) {
  QFuture<bool> uploaded = orderUpload_ ? orderUpload_() : QtFuture::makeReadyFuture(true);
  return uploaded
      .then(&context_,
            [this, ended = std::move(ended)](bool ok) -> QFuture<bool> {
              if (!ok) return QtFuture::makeReadyFuture(false);
              return api_.request("update_shift_summary", RequestType::post, {ended.toMap(), false})
                  .then(&context_, [](const ApiResult& result) { return result.has_value(); });
            })
      .unwrap()
      .then(&context_, [this, &registerService](bool reached) {
        if (!reached) return false;
        shift.set(nullptr);
        registerService.setRegister();
        registerService.removePosUser();
        return true;
      });
}

}  // namespace kelvora
