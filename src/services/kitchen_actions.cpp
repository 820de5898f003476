/*
 * Kitchen screen actions on one stored order: setting a KOT line's state or a line's course,
 * completing or bumping a KOT, and reprinting one. All re-read the order by local id, and all but
 * reprint refuse a missing or paid order before applying a kitchen_rules function and storing the
 * result. Completing or bumping a KOT of an app order waits for the back office's out-for-delivery
 * report and then completes on the order as re-read; other orders complete at once, on an already
 * finished future.
 */
#include "services/kitchen_actions.h"

#include <QLoggingCategory>
#include <QPromise>

#include <memory>

#include "core/online/app_order_rules.h"
#include "core/order/kitchen_rules.h"

namespace kelvora {

namespace {

Q_LOGGING_CATEGORY(lcKitchen, "kelvora.kitchen")

using Completion = KotCompletion;

std::string stillOpen(const std::string& kotName) {
  return kotName + " stays open";
}

// An already ended future holding the result; the future keeps it after the local promise goes.
QFuture<Completion> ready(Completion result) {
  QPromise<Completion> promise;
  promise.start();
  promise.addResult(std::move(result));
  promise.finish();
  return promise.future();
}

// The KOT is completed on the order as stored now: a line state set while the report was out stays.
Completion storeCompleted(OrderService& orders, const std::string& orderLocalId, const std::string& kotLocalId,
                          bool paid, bool linesReady, std::string note = {}) {
  const auto stored = orders.populate(orderLocalId);
  if (!stored || stored->isPaid) return std::unexpected(std::string(kOrderNotOpenMessage));
  const KotModel* kot = findKot(*stored, kotLocalId);
  if (kot == nullptr) return std::unexpected(std::string("This KOT is no longer on its order"));
  // A KOT found already complete counts as done, with the note, and nothing is written.
  if (kot->isComplete) return KotCompleted{std::move(note)};
  // A bump first sets the KOT's lines ready and then completes it; a plain complete keeps their
  // states.
  std::optional<PosOrderModel> lines = linesReady ? withKotLinesReady(*stored, kotLocalId) : stored;
  // A none from either rule function is reported as the KOT having left the order.
  if (!lines) return std::unexpected(std::string("This KOT is no longer on its order"));
  auto next = withKotCompleted(*lines, kotLocalId, paid);
  if (!next) return std::unexpected(std::string("This KOT is no longer on its order"));
  if (!orders.updateOrder(*next)) return std::unexpected(std::string(kOrderNotSavedMessage));
  return KotCompleted{std::move(note)};
}

}  // namespace

std::expected<void, std::string> setKotLineState(OrderService& orders, const std::string& orderLocalId,
                                                 const std::string& kotLocalId, const std::string& lineId,
                                                 KotProcessType state) {
  const auto stored = orders.populate(orderLocalId);
  if (!stored || stored->isPaid) return std::unexpected(std::string(kOrderNotOpenMessage));
  auto next = withKotLineState(*stored, kotLocalId, lineId, state);
  if (!next) return std::unexpected(std::string("This KOT is no longer on its order"));
  // An unchanged order is not written, so setting a line to the state it already has succeeds
  // without a store call.
  if (*next != *stored && !orders.updateOrder(*next)) return std::unexpected(std::string(kOrderNotSavedMessage));
  return {};
}

namespace {

QFuture<Completion> complete(OrderService& orders, const std::string& orderLocalId, const std::string& kotLocalId,
                             bool linesReady) {
  // Checked before the report is sent, so a missing order or KOT never reaches the back office;
  // storeCompleted checks again afterwards.
  const auto stored = orders.populate(orderLocalId);
  if (!stored || stored->isPaid) return ready(std::unexpected(std::string(kOrderNotOpenMessage)));
  const KotModel* kot = findKot(*stored, kotLocalId);
  if (kot == nullptr) return ready(std::unexpected(std::string("This KOT is no longer on its order")));
  // Not an app order: completed now, with paid false.
  if (!stored->appOrder) return ready(storeCompleted(orders, orderLocalId, kotLocalId, false, linesReady));

  // Copied, since kot points into the local stored copy, which is gone when the continuation runs.
  const std::string name = kot->name;
  const auto id = appOrderIdOf(*stored);
  // An empty id is refused the same as a missing one.
  if (!id || id->empty()) {
    return ready(std::unexpected(stillOpen(name) +
                                 ": its app order has no back-office id, so it cannot be reported out for delivery"));
  }
  const auto& report = orders.appOrderOutForDeliveryReporter();
  if (!report) {
    return ready(std::unexpected(stillOpen(name) +
                                 ": this terminal cannot report app orders out for delivery to the back office"));
  }
  auto promise = std::make_shared<QPromise<Completion>>();
  promise->start();
  QFuture<Completion> future = promise->future();
  const auto finish = [promise](Completion result) {
    promise->addResult(std::move(result));
    promise->finish();
  };
  // Followed through the service's guard and bound to its context, with orders held by reference;
  // a cancel ends the caller's future as cancelled and leaves the KOT open.
  orders.futures()
      .track(report(std::string(*id)))
      .then(orders.context(),
            [&orders, orderLocalId, kotLocalId, name, finish,
             linesReady](const std::expected<bool, ActionFailure>& answer) {
              // A failed report leaves the KOT open; the failure's message is shown if it has one,
              // its detail only logged.
              if (!answer) {
                qCInfo(lcKitchen) << "out-for-delivery report failed:" << answer.error().detail.c_str();
                const std::string& message = answer.error().message;
                finish(std::unexpected(stillOpen(name) + ": " +
                                       (message.empty() ? "the back office could not be told that the order is out for "
                                                          "delivery"
                                                        : message)));
                return;
              }
              // The back office's yes or no is not what completes the KOT: the food has left. A no is said.
              std::string note;
              if (!*answer) {
                qCInfo(lcKitchen) << "the back office refused the out-for-delivery report of" << name.c_str();
                note = name + " is completed, but the back office did not mark the app order out for delivery.";
              }
              // Completed with paid true, on the order as re-read now, whatever the back office
              // answered.
              finish(storeCompleted(orders, orderLocalId, kotLocalId, true, linesReady, std::move(note)));
            })
      .onCanceled(orders.context(), [promise] {
        promise->future().cancel();
        promise->finish();
      });
  return future;
}

}  // namespace

QFuture<Completion> completeKot(OrderService& orders, const std::string& orderLocalId, const std::string& kotLocalId) {
  return complete(orders, orderLocalId, kotLocalId, false);
}

// Bumping differs from completing only in marking the KOT's lines ready first.
QFuture<Completion> bumpKot(OrderService& orders, const std::string& orderLocalId, const std::string& kotLocalId) {
  return complete(orders, orderLocalId, kotLocalId, true);
}

OrderService::KotPrintResult reprintKot(OrderService& orders, const std::string& orderLocalId,
                                        const std::string& kotLocalId) {
  // Not refused for a paid order, so a paid order's KOT can still be reprinted.
  const auto stored = orders.populate(orderLocalId);
  if (!stored) return std::unexpected(std::string("its order is no longer stored"));
  const KotModel* kot = findKot(*stored, kotLocalId);
  if (kot == nullptr) return std::unexpected(std::string("it is no longer on its order"));
  const auto& print = orders.kotPrinter();
  if (!print) return std::unexpected(std::string("printing is not available on this terminal"));
  return print(*kot, *stored);
}

std::expected<void, std::string> setLineCourse(OrderService& orders, const std::string& orderLocalId,
                                               const std::optional<std::string>& guestLocalId,
                                               const std::string& lineId, CourseType course) {
  const auto stored = orders.populate(orderLocalId);
  if (!stored || stored->isPaid) return std::unexpected(std::string(kOrderNotOpenMessage));
  auto next = withLineCourse(*stored, guestLocalId, lineId, course);
  // The line was fired (or removed) since the screen showed it.
  if (!next) return std::unexpected(std::string("This line is no longer waiting to be fired"));
  // As for line states, an unchanged order is not written.
  if (*next != *stored && !orders.updateOrder(*next)) return std::unexpected(std::string(kOrderNotSavedMessage));
  return {};
}

}  // namespace kelvora
