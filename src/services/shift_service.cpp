/*
 * Keeps the open shift in an observable bound to the stored "SHIFT" record and runs the end of a
 * shift as one chain of futures: the injected order upload, then the summary request, then the
 * local release of shift, register and staff member. onReady loads the stored record, so a shift
 * restored from the store counts as open from then on. Continuations run on context_ and are
 * tracked by futures_, and ending_ lets every caller share the end that is already running.
 */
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
  // Any open shift, including one restored by onReady, blocks a new start.
  if (shift.get()) return false;
  shift.set(std::make_shared<const ShiftModel>(
      startedShift(reg.id, reg.name, staff.billingUserName, openingCash, std::move(notes), clock_.now())));
  return true;
}

QFuture<ActionResult> ShiftService::endShift(ShiftModel ended, RegisterService& registerService) {
  static constexpr std::string_view kStaysOpen = "the shift stays open";
  // Joining returns the running chain's future, so two callers get one result and only one summary
  // is sent.
  if (ending_.running()) return ending_.join(futures_);
  // With no upload action set, the chain starts from a ready success and goes straight to the
  // summary.
  QFuture<ActionResult> uploaded = orderUpload_ ? orderUpload_() : QtFuture::makeReadyFuture(ActionResult{});
  QFuture<ActionResult> ending =
      futures_.track(uploaded)
          .then(&context_,
                [this, ended = std::move(ended)](const ActionResult& upload) -> QFuture<ActionResult> {
                  // A failed upload skips the summary; its error is retold with "the shift stays
                  // open".
                  if (!upload)
                    return QtFuture::makeReadyFuture(ActionResult(std::unexpected(retold(upload.error(), kStaysOpen))));
                  // This inner future is flattened by unwrap() below, so the last step sees the
                  // summary's result.
                  return futures_.track(api_.request("update_shift_summary", RequestType::post, {ended.toMap(), false}))
                      .then(&context_, [](const ApiResult& result) -> ActionResult {
                        // A summary the back office did not file is not an ended shift either.
                        if (auto failure = callFailure(result, kStaysOpen)) return std::unexpected(std::move(*failure));
                        return {};
                      });
                })
          .unwrap()
          .then(&context_, [this, &registerService](const ActionResult& result) {
            // On any failure nothing below runs, so the shift, register and staff member all stay
            // as they were.
            if (!result) {
              // Every order stays stored; only the account is asked to sign in again.
              if (result.error().kind == ActionFailure::Kind::signInExpired && signInExpired_) signInExpired_();
              return result;
            }
            // Cleared only after both calls succeeded.
            shift.set(nullptr);
            registerService.setRegister();
            registerService.removePosUser();
            return result;
          });
  // Registers the chain as the shared run that ending() and joinEnd() report.
  return ending_.start(futures_, std::move(ending));
}

}  // namespace kelvora
