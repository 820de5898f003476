/*
 * Fires kitchen tickets for one order and reports the outcome through a future. askAndFire asks
 * through the confirm callback, if any, then fire re-reads the stored order, lets a Build callback
 * turn it into a FiredOrder, stores the serial number and the order, and starts the print. For an
 * app order it then waits on the back office's in-process report before finishing. Fire-all and
 * course firing differ mainly in their Build and question; the registry overloads just fetch the
 * two services.
 */
#include "services/generate_and_print_kot.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>

#include <memory>

#include "core/online/app_order_rules.h"
#include "core/order/course_firing.h"
#include "core/order/kot_building.h"
#include "services/order_service.h"
#include "services/serial_number_service.h"
#include "services/service_registry.h"

namespace kelvora {

namespace {

Q_LOGGING_CATEGORY(lcKot, "kelvora.kot")

using Promise = std::shared_ptr<QPromise<FireAllResult>>;
// What one firing sends, built on the order as stored when the question was answered; none when it
// has nothing to send any more.
using Build = std::function<std::optional<FiredOrder>(const PosOrderModel& stored, int64_t storedKots,
                                                      const SerialNumberModel& serialNumber, TimePoint now)>;

// Each path of fire calls this once and then returns, so the promise gets one result.
void finish(const Promise& promise, FireAllResult result) {
  promise->addResult(std::move(result));
  promise->finish();
}

FireAllResult nothing(FireAllResult::Outcome outcome) {
  return {.outcome = outcome, .kot = std::nullopt, .appOrderInProcess = false, .notPrinted = std::nullopt};
}

void fire(OrderService& orders, SerialNumberService& serialNumbers, const std::string& localId, const Build& build,
          const Promise& promise) {
  const auto stored = orders.populate(localId);
  if (!stored) {
    finish(promise, nothing(FireAllResult::Outcome::orderGone));
    return;
  }
  // The copy as read is what the print hook and the app order checks see, since fired.order
  // replaces it in the store.
  const PosOrderModel before = *stored;
  // Fired elsewhere while the question was open: an empty KOT would only confuse the kitchen.
  auto built = build(before, orders.storedKotCount(), *serialNumbers.serialNumber.get(), orders.clock().now());
  if (!built) {
    finish(promise, nothing(FireAllResult::Outcome::nothingToFire));
    return;
  }
  FiredOrder fired = std::move(*built);
  serialNumbers.updateSerialNumber(fired.serialNumber);
  // A ticket printed for an order that was not saved would be fired again by the next tap: the kitchen
  // would cook it twice. The number taken stays taken (a gap, never a repeat).
  if (!orders.updateOrder(fired.order)) {
    finish(promise, nothing(FireAllResult::Outcome::notStored));
    return;
  }

  FireAllResult result{.outcome = FireAllResult::Outcome::fired,
                       .kot = fired.kot,
                       .appOrderInProcess = false,
                       .notPrinted = std::nullopt};
  // An empty printer hook means no printing here; the KOT stays stored and fired.
  if (const auto& print = orders.kotPrinter()) {
    // The hook returns a count or an error; its error text is passed on unchanged.
    if (auto printed = print(fired.kot, before); !printed) {
      result.notPrinted = printed.error();
    } else if (*printed == 0) {
      // Saved and on the KOT screen; said, as no kitchen gets it on paper.
      result.notPrinted = "no ticket group has a printer";
    }
  } else {
    result.notPrinted = "printing is not available on this terminal";
  }
  if (result.notPrinted) qCWarning(lcKot) << fired.kot.name.c_str() << "was not printed:" << result.notPrinted->c_str();

  // Only app orders go on to the report; the rest finish as fired now.
  if (!before.appOrder) {
    finish(promise, std::move(result));
    return;
  }
  const auto id = appOrderIdOf(before);
  const auto& report = orders.appOrderInProcessReporter();
  // Without an id or a reporter the KOT still counts as fired, only with appOrderInProcess left
  // false.
  if (!id || !report) {
    qCWarning(lcKot) << "the app order of" << before.countId.c_str() << "could not be reported in process";
    finish(promise, std::move(result));
    return;
  }
  // Followed through the service's guard and bound to its context; a cancel finishes the promise
  // with the fired result, not a cancellation.
  orders.futures()
      .track(report(std::string(*id)))
      .then(orders.context(),
            [promise, result](bool agreed) mutable {
              result.appOrderInProcess = agreed;
              finish(promise, std::move(result));
            })
      .onCanceled(orders.context(), [promise, result]() mutable { finish(promise, std::move(result)); });
}

QFuture<FireAllResult> askAndFire(OrderService& orders, SerialNumberService& serialNumbers, const std::string& localId,
                                  const std::string& question, Build build, const FireAllConfirm& confirm) {
  auto promise = std::make_shared<QPromise<FireAllResult>>();
  promise->start();
  QFuture<FireAllResult> future = promise->future();
  // With no confirm the fire runs now, so the returned future has already ended.
  if (!confirm) {
    fire(orders, serialNumbers, localId, build, promise);
    return future;
  }
  // The services may be gone by the time a slow answer arrives; then nothing is fired.
  QPointer<QObject> alive(orders.context());
  // orders and serialNumbers are held by reference and used only after the alive check.
  confirm(question, [&orders, &serialNumbers, localId, build = std::move(build), promise, alive](bool confirmed) {
    if (!alive) {
      // A cancelled future, not Outcome::cancelled: there is no service left to report on.
      promise->future().cancel();
      promise->finish();
      return;
    }
    if (!confirmed) {
      // The user's no ends here, before fire, so no serial number is drawn and nothing is stored.
      finish(promise, nothing(FireAllResult::Outcome::cancelled));
      return;
    }
    fire(orders, serialNumbers, localId, build, promise);
  });
  return future;
}

}  // namespace

QFuture<FireAllResult> generateAndPrintKot(OrderService& orders, SerialNumberService& serialNumbers,
                                           const PosOrderModel& order, FireAllConfirm confirm) {
  Build build = [](const PosOrderModel& stored, int64_t kots, const SerialNumberModel& serial,
                   TimePoint now) -> std::optional<FiredOrder> {
    // Checked on the stored order, so lines fired meanwhile give nothingToFire.
    if (!hasLinesToFire(stored)) return std::nullopt;
    return fireAll(stored, kots, serial, now);
  };
  return askAndFire(orders, serialNumbers, order.localId, kFireAllQuestion, std::move(build), confirm);
}

QFuture<FireAllResult> generateAndPrintCourseKot(OrderService& orders, SerialNumberService& serialNumbers,
                                                 const PosOrderModel& order, std::optional<CourseType> course,
                                                 FireAllConfirm confirm) {
  // The course asked about is the one fired, even if another became the first meanwhile.
  const std::optional<CourseType> chosen = course ? course : nextCourseToFire(order);
  // No course left to fire: an already finished nothingToFire future, without asking.
  if (!chosen) {
    auto promise = std::make_shared<QPromise<FireAllResult>>();
    promise->start();
    finish(promise, nothing(FireAllResult::Outcome::nothingToFire));
    return promise->future();
  }
  const CourseType which = *chosen;
  Build build = [which](const PosOrderModel& stored, int64_t kots, const SerialNumberModel& serial,
                        TimePoint now) -> std::optional<FiredOrder> {
    // A refusal on the stored order at firing time turns into nothingToFire.
    if (courseFireRefusal(stored, which)) return std::nullopt;
    return fireCourse(stored, which, kots, serial, now);
  };
  // The question is worded from the caller's copy, while the build works on the stored order.
  return askAndFire(orders, serialNumbers, order.localId, fireCourseQuestion(order, which), std::move(build), confirm);
}

QFuture<FireAllResult> generateAndPrintCourseKot(ServiceRegistry& services, const PosOrderModel& order,
                                                 std::optional<CourseType> course, FireAllConfirm confirm) {
  return generateAndPrintCourseKot(services.get<OrderService>(), services.get<SerialNumberService>(), order, course,
                                   std::move(confirm));
}

QFuture<FireAllResult> generateAndPrintKot(ServiceRegistry& services, const PosOrderModel& order,
                                           FireAllConfirm confirm) {
  return generateAndPrintKot(services.get<OrderService>(), services.get<SerialNumberService>(), order,
                             std::move(confirm));
}

}  // namespace kelvora
