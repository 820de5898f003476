#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/models/course_type.h"
#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "services/future_guard.h"
#include "services/generate_and_print_kot.h"

namespace kelvora {

class ServiceRegistry;

// One row of the course screen: a header card ("Whole Table", "Guest Anna") or an unfired line with
// its course chips.
struct CourseRow {
  enum class Kind { WholeTable, Guest, Line };
  Kind kind = Kind::Line;
  QString text;                          // the header, or "2 X Paneer Tikka"
  std::optional<std::string> guestId{};  // the guest whose list the row belongs to; none: the order-level lines
  std::string lineId{};
  CourseType course = CourseType::MAIN_COURSE;
  bool operator==(const CourseRow&) const = default;
};

// The course screen without a widget: the order it was opened for (always as stored, found by its
// local_id), its unfired lines as rows, the chips' action, and "Fire All Course", which sends the first
// course with unfired lines to the kitchen and holds the later ones until they are fired in turn.
class CourseManageState : public QObject {
  Q_OBJECT
 public:
  // `confirm` asks before a course is fired (empty: fires without asking).
  CourseManageState(ServiceRegistry& services, std::optional<std::string> localId,
                    std::function<void(const QString&)> toast, FireAllConfirm confirm = {}, QObject* parent = nullptr);

  const std::optional<PosOrderModel>& order() const { return order_; }
  const ObservableList<CourseRow>& rows() const { return rows_; }
  // The rows an order shows: each list's header, then its unfired lines.
  static std::vector<CourseRow> rowsOf(const PosOrderModel& order);
  // A chip of the line at `row`: that line, and the lines of its list with the same product and
  // variant, get `course`.
  void setCourse(std::size_t row, CourseType course);
  // "Fire All Course": asks, then fires the first course with unfired lines (see fireCourse).
  void fireAllCourse();
  bool isFiring() const { return firing_; }

 Q_SIGNALS:
  void orderChanged();
  void firingChanged(bool firing);

 private:
  void follow();
  void say(const std::string& text);

  ServiceRegistry& services_;
  std::optional<std::string> localId_;
  std::function<void(const QString&)> toast_;
  std::optional<PosOrderModel> order_;
  ObservableList<CourseRow> rows_;
  Subscription subscription_;
  FireAllConfirm confirm_;
  bool firing_ = false;
  FutureGuard futures_;  // last: the firing this state waits on ends before the rest of it
};

}  // namespace kelvora

Q_DECLARE_METATYPE(kelvora::CourseRow)
