#pragma once

#include <QFuture>

#include <functional>
#include <optional>
#include <string>

#include "core/models/course_type.h"
#include "core/models/kot_model.h"
#include "core/models/pos_order_model.h"

namespace kelvora {

class OrderService;
class SerialNumberService;
class ServiceRegistry;

inline constexpr const char* kFireAllQuestion = "Do you went to fire all to kitchen?";
inline constexpr const char* kKotNotStoredMessage =
    "Nothing was sent to the kitchen: this order could not be saved with its KOT. Try again.";

// Asks the user `question`; `answer(true)` fires. Screens pass a wrapper of confirmationAlert.
using FireAllConfirm = std::function<void(const std::string& question, std::function<void(bool confirmed)> answer)>;

// What one fire-all came to.
struct FireAllResult {
  enum class Outcome {
    cancelled,      // the user said no; nothing changed
    orderGone,      // the order was removed while the question was open; nothing changed
    fired,          // the KOT was stored with the order and its print started
    nothingToFire,  // its lines were fired (or removed) while the question was open; nothing changed
    notStored,      // the store refused the order with its KOT: nothing was printed or reported
  };
  Outcome outcome = Outcome::cancelled;
  std::optional<KotModel> kot;
  // The order's app order was reported in process and the back office agreed: the caller leaves its screen.
  bool appOrderInProcess = false;
  // Why the fired KOT was not printed (no register or staff member signed in, no printing); none
  // when its print was started.
  std::optional<std::string> notPrinted{};
};

// Fire all: after the confirmation, every unfired line of the stored order with `order`'s local_id
// becomes one KOT numbered across all stored orders; the order is stored with its lines moved to the
// fired lines, the counters keep the highest KOT number, the print hook gets the KOT with the order
// as it was, and an app order is reported in process. Firing works on the stored order, not on the
// caller's copy, so that a change stored while the question was open is not overwritten. Callers
// check fireAllRefusal() first; an empty `confirm` fires without asking.
QFuture<FireAllResult> generateAndPrintKot(OrderService& orders, SerialNumberService& serialNumbers,
                                           const PosOrderModel& order, FireAllConfirm confirm);
QFuture<FireAllResult> generateAndPrintKot(ServiceRegistry& services, const PosOrderModel& order,
                                           FireAllConfirm confirm);

// Fires one course the same way (fireCourse): after the confirmation (fireCourseQuestion), the unfired
// lines of `course` of the stored order become one KOT, printed on the kitchen printers, and the later
// courses not yet fired are held. `course` none: the first course with unfired lines ("Fire All
// Course"). Callers check courseFireRefusal() first.
QFuture<FireAllResult> generateAndPrintCourseKot(OrderService& orders, SerialNumberService& serialNumbers,
                                                 const PosOrderModel& order, std::optional<CourseType> course,
                                                 FireAllConfirm confirm);
QFuture<FireAllResult> generateAndPrintCourseKot(ServiceRegistry& services, const PosOrderModel& order,
                                                 std::optional<CourseType> course, FireAllConfirm confirm);

}  // namespace kelvora
