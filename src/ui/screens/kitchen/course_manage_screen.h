#pragma once

#include <QListView>
#include <QWidget>

#include "ui/models/observable_list_model.h"
#include "ui/screens/kitchen/course_manage_state.h"
#include "ui/shell/page_context.h"
#include "ui/shell/route_argument.h"

class QLabel;

namespace kelvora {

// "/course-manage": the unfired lines of the order it was opened for, under "Whole Table" and each
// guest, each with its three course chips; "FIRE ALL COURSE" in the title bar.
class CourseManageScreen : public QWidget {
  Q_OBJECT
 public:
  CourseManageScreen(PageContext& context, const RouteArgument& argument, QWidget* parent = nullptr);

  CourseManageState& state() const { return *state_; }
  QListView* view() const { return view_; }
  QWidget* fireAllCourseButton() const { return fireAllCourse_; }
  QLabel* noOrderText() const { return noOrder_; }
  // Where the chip of `course` of the row is, in the view's viewport (for tests).
  QRect chipRect(int row, CourseType course) const;

 private:
  CourseManageState* state_ = nullptr;
  ObservableListModel<CourseRow>* model_ = nullptr;
  QListView* view_ = nullptr;
  QWidget* fireAllCourse_ = nullptr;
  QLabel* noOrder_ = nullptr;
};

}  // namespace kelvora
