#include "services/generate_and_print_kot.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>

#include <memory>

#include "core/order/kot_building.h"
#include "services/order_service.h"
#include "services/serial_number_service.h"
#include "services/service_registry.h"

namespace kelvora {

namespace {

Q_LOGGING_CATEGORY(lcKot, "kelvora.kot")

using Promise = std::shared_ptr<QPromise<FireAllResult>>;

void finish(const Promise& promise, FireAllResult result) {
  promise->addResult(std::move(result));
  promise->finish();
}

void fire(OrderService& orders, SerialNumberService& serialNumbers, const std::string& localId,
          const Promise& promise) {
  const auto stored = orders.populate(localId);
  if (!stored) {
    finish(promise, {.outcome = FireAllResult::Outcome::orderGone,
                     .kot = std::nullopt,
                     .appOrderInProcess = false,
                     .notPrinted = std::nullopt});
    return;
  }
  const PosOrderModel before = *stored;
  FiredOrder fired = fireAll(before, orders.storedKotCount(), *serialNumbers.serialNumber.get(), orders.clock().now());
  serialNumbers.updateSerialNumber(fired.serialNumber);
  orders.updateOrder(fired.order);

  FireAllResult result{.outcome = FireAllResult::Outcome::fired,
                       .kot = fired.kot,
                       .appOrderInProcess = false,
                       .notPrinted = std::nullopt};
  if (const auto& print = orders.kotPrinter()) {
    if (auto printed = print(fired.kot, before); !printed) result.notPrinted = printed.error();
  } else {
    result.notPrinted = "printing is not available on this terminal";
  }
  if (result.notPrinted) qCWarning(lcKot) << fired.kot.name.c_str() << "was not printed:" << result.notPrinted->c_str();

  if (!before.appOrder) {
    finish(promise, std::move(result));
    return;
  }
  const auto* id = before.appOrder->if_contains("_id");
  const auto& report = orders.appOrderInProcessReporter();
  if (id == nullptr || !id->is_string() || !report) {
    qCWarning(lcKot) << "the app order of" << before.countId.c_str() << "could not be reported in process";
    finish(promise, std::move(result));
    return;
  }
  orders.futures()
      .track(report(std::string(id->get_string())))
      .then(orders.context(),
            [promise, result](bool agreed) mutable {
              result.appOrderInProcess = agreed;
              finish(promise, std::move(result));
            })
      .onCanceled(orders.context(), [promise, result]() mutable { finish(promise, std::move(result)); });
}

}  // namespace

QFuture<FireAllResult> generateAndPrintKot(OrderService& orders, SerialNumberService& serialNumbers,
                                           const PosOrderModel& order, FireAllConfirm confirm) {
  auto promise = std::make_shared<QPromise<FireAllResult>>();
  promise->start();
  QFuture<FireAllResult> future = promise->future();
  if (!confirm) {
    fire(orders, serialNumbers, order.localId, promise);
    return future;
  }
  // The services may be gone by the time a slow answer arrives; then nothing is fired.
  QPointer<QObject> alive(orders.context());
  confirm(kFireAllQuestion, [&orders, &serialNumbers, localId = order.localId, promise, alive](bool confirmed) {
    if (!alive) {
      promise->future().cancel();
      promise->finish();
      return;
    }
    if (!confirmed) {
      finish(promise, {.outcome = FireAllResult::Outcome::cancelled,
                       .kot = std::nullopt,
                       .appOrderInProcess = false,
                       .notPrinted = std::nullopt});
      return;
    }
    fire(orders, serialNumbers, localId, promise);
  });
  return future;
}

QFuture<FireAllResult> generateAndPrintKot(ServiceRegistry& services, const PosOrderModel& order,
                                           FireAllConfirm confirm) {
  return generateAndPrintKot(services.get<OrderService>(), services.get<SerialNumberService>(), order,
                             std::move(confirm));
}

}  // namespace kelvora
