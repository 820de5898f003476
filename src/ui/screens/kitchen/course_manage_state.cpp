/*
 * Keeps the course screen's rows in step with one stored order. Each change to the order list
 * re-reads the order by its local id. The rows that differ are then replaced, or all rows are
 * reassigned when the sequence of headers and lines changed shape. A chip tap goes through
 * setLineCourse, and an error it returns becomes a toast. "Fire All Course" re-reads the order,
 * checks fireAllCourseRefusal and then tracks generateAndPrintCourseKot, with firing_ blocking a
 * second start; the outcome is turned into a toast.
 */
#include "ui/screens/kitchen/course_manage_state.h"

#include <QPointer>

#include "core/order/course_firing.h"
#include "core/order/kitchen_rules.h"
#include "services/kitchen_actions.h"
#include "services/order_service.h"
#include "services/service_registry.h"

namespace kelvora {

namespace {

QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each line becomes a Line row labelled with quantity, " X " and product name, so 2 and "Paneer
// Tikka" give "2 X Paneer Tikka"; guestId records which list the line came from, so setCourse can
// address it.
void addLines(std::vector<CourseRow>& rows, const std::vector<ProductQty>& lines,
              const std::optional<std::string>& guestId) {
  for (const auto& line : lines) {
    rows.push_back({CourseRow::Kind::Line, fromStd(std::to_string(line.quantity) + " X " + line.productName), guestId,
                    line.id, line.course});
  }
}

}  // namespace

CourseManageState::CourseManageState(ServiceRegistry& services, std::optional<std::string> localId,
                                     std::function<void(const QString&)> toast, FireAllConfirm confirm, QObject* parent)
    : QObject(parent),
      services_(services),
      localId_(std::move(localId)),
      toast_(std::move(toast)),
      confirm_(std::move(confirm)) {
  // The subscription is kept in a member so the callback stays connected while this state lives;
  // any list change, whatever it is, re-reads the order.
  subscription_ = services.get<OrderService>().orderList.subscribe([this](const ListChange&) { follow(); });
  // The first read fills the rows at once; without it they would stay empty until the first list
  // change.
  follow();
}

std::vector<CourseRow> CourseManageState::rowsOf(const PosOrderModel& order) {
  std::vector<CourseRow> rows;
  // Order-level lines come first under "Whole Table", then each guest header followed by that
  // guest's lines; header rows carry an empty line id and the default course.
  rows.push_back({CourseRow::Kind::WholeTable, QStringLiteral("Whole Table"), std::nullopt, {}, {}});
  addLines(rows, order.pds, std::nullopt);
  for (const auto& guest : order.guestList) {
    rows.push_back({CourseRow::Kind::Guest, QStringLiteral("Guest ") + fromStd(guest.name), guest.localId, {}, {}});
    addLines(rows, guest.pds, guest.localId);
  }
  return rows;
}

void CourseManageState::follow() {
  std::optional<PosOrderModel> now;
  // Without a local id, `now` stays empty and the screen has no order.
  if (localId_) now = services_.get<OrderService>().populate(*localId_);
  // Skips the work when the order is present and unchanged, or when it is still absent and there
  // are no rows; an order that vanished while rows remain goes on so that the rows are cleared.
  if (now == order_ && (order_ || rows_.empty())) return;
  order_ = std::move(now);
  auto fresh = order_ ? rowsOf(*order_) : std::vector<CourseRow>();
  // Shape compares kind and line id row by row: a line moved to another course keeps the shape,
  // while an added line or guest changes the count and forces a full assign.
  bool sameShape = fresh.size() == rows_.size();
  for (std::size_t i = 0; sameShape && i < fresh.size(); ++i) {
    sameShape = fresh[i].kind == rows_[i].kind && fresh[i].lineId == rows_[i].lineId;
  }
  if (sameShape) {
    // A course changed: only those rows are replaced (and repainted).
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      if (!(fresh[i] == rows_[i])) rows_.replaceAt(i, fresh[i]);
    }
  } else {
    rows_.assign(std::move(fresh));
  }
  // Emitted on every pass past the early return, including the one that clears the rows.
  Q_EMIT orderChanged();
}

void CourseManageState::setCourse(std::size_t row, CourseType course) {
  // Header rows, rows out of range and any tap while there is no order are ignored.
  if (!order_ || row >= rows_.size() || rows_[row].kind != CourseRow::Kind::Line) return;
  // Taken by value, so the ids passed on do not depend on rows_ staying as it is during the call.
  const CourseRow tapped = rows_[row];
  auto done = setLineCourse(services_.get<OrderService>(), order_->localId, tapped.guestId, tapped.lineId, course);
  if (!done && toast_) toast_(fromStd(done.error()));
}

void CourseManageState::say(const std::string& text) {
  if (!text.empty() && toast_) toast_(fromStd(text));
}

void CourseManageState::fireAllCourse() {
  // Re-reads first, so that the refusal check and the ticket both see the order as it is stored
  // now, not as it was last shown.
  follow();
  // While a ticket is under way, firing_ makes another tap do nothing.
  if (!order_ || firing_) return;
  // A refusal becomes a toast and leaves firing_ unset.
  if (const auto refusal = fireAllCourseRefusal(*order_)) return say(*refusal);
  firing_ = true;
  Q_EMIT firingChanged(true);
  // The QPointer lets the continuation notice that this state was destroyed before the ticket
  // finished, and then do nothing.
  QPointer<CourseManageState> self(this);
  futures_.track(generateAndPrintCourseKot(services_, *order_, std::nullopt, confirm_))
      .then(this, [self](const FireAllResult& result) {
        if (!self) return;
        self->firing_ = false;
        Q_EMIT self->firingChanged(false);
        // A cancelled outcome stays silent; the other outcomes that fired nothing each become a
        // toast.
        switch (result.outcome) {
          case FireAllResult::Outcome::orderGone:
            return self->say(kOrderNotOpenMessage);
          case FireAllResult::Outcome::nothingToFire:
            return self->say("Nothing was fired: these lines went to the kitchen meanwhile");
          case FireAllResult::Outcome::notStored:
            return self->say(kKotNotStoredMessage);
          case FireAllResult::Outcome::cancelled:
            return;
          case FireAllResult::Outcome::fired:
            break;
        }
        // A ticket that never reached the kitchen must not pass unnoticed; the KOT is stored either way.
        if (result.kot && result.notPrinted) {
          self->say(result.kot->name + " is saved but was not printed: " + *result.notPrinted);
        }
      });
}

}  // namespace kelvora
