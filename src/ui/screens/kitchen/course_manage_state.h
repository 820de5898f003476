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
// local_id), its unfired lines as rows, and the chips' action. "Fire All Course" is a hook with no
// action yet: firing is the billing screen's fire-all.
class CourseManageState : public QObject {
  Q_OBJECT
 public:
  CourseManageState(ServiceRegistry& services, std::optional<std::string> localId,
                    std::function<void(const QString&)> toast, QObject* parent = nullptr);

  const std::optional<PosOrderModel>& order() const { return order_; }
  const ObservableList<CourseRow>& rows() const { return rows_; }
  // The rows an order shows: each list's header, then its unfired lines.
  static std::vector<CourseRow> rowsOf(const PosOrderModel& order);
  // A chip of the line at `row`: that line, and the lines of its list with the same product and
  // variant, get `course`.
  void setCourse(std::size_t row, CourseType course);
  // "Fire All Course": not acted on in this system (see the class comment).
  void fireAllCourse() {}

 Q_SIGNALS:
  void orderChanged();

 private:
  void follow();

  ServiceRegistry& services_;
  std::optional<std::string> localId_;
  std::function<void(const QString&)> toast_;
  std::optional<PosOrderModel> order_;
  ObservableList<CourseRow> rows_;
  Subscription subscription_;
};

}  // namespace kelvora

Q_DECLARE_METATYPE(kelvora::CourseRow)
