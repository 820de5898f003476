/*
 * Builds the "Course Manage" page for one order: a title bar with an optional back action and
 * "Fire All Course", and a list of CourseRow items painted by CourseRowDelegate. CourseManageState
 * owns the data, and the list reads it through ObservableListModel with rowData. A tap on a course
 * chip calls setCourse for that row. The state's firingChanged signal enables or disables the
 * button, and orderChanged swaps the list for a message when the order is no longer open.
 */
#include "ui/screens/kitchen/course_manage_screen.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/common/confirmation_alert.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/screens/kitchen/course_row_delegate.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// Maps roles to the whole row, its title and its line id; any other role gives an empty value.
QVariant rowData(const CourseRow& row, int role) {
  switch (role) {
    case CourseRowRole:
      return QVariant::fromValue(row);
    case TitleRole:
      return row.text;
    case IdRole:
      return QString::fromStdString(row.lineId);
    default:
      return {};
  }
}

// The rows in a list whose taps land on a chip; a drag scrolls and taps nothing.
class CourseList : public QListView {
 public:
  CourseList(CourseManageState& state, QWidget* parent) : QListView(parent), state_(state) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pressPos_ = event->position().toPoint();
    QListView::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    QListView::mouseReleaseEvent(event);
    // Moving more than 12 px between press and release counts as a scroll, not a tap.
    if ((at - pressPos_).manhattanLength() > 12) return;
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return;
    // chipAt gives a course only when the point lies on one of that row's chips.
    if (const auto course = CourseRowDelegate::chipAt(visualRect(index), at)) {
      state_.setCourse(static_cast<std::size_t>(index.row()), *course);
    }
  }

 private:
  CourseManageState& state_;
  QPoint pressPos_;
};

}  // namespace

CourseManageScreen::CourseManageScreen(PageContext& context, const RouteArgument& argument, QWidget* parent)
    : QWidget(parent) {
  // If the screen has been destroyed when the state asks, the QPointer makes the answer false and
  // shows no alert.
  QPointer<CourseManageScreen> self(this);
  FireAllConfirm confirm = [self](const std::string& question, std::function<void(bool)> answer) {
    if (!self) return answer(false);
    confirmationAlert(self, QString::fromStdString(question), {}, std::move(answer));
  };
  state_ = new CourseManageState(
      context.services, orderIdOf(argument), [this](const QString& text) { showToast(this, text); }, std::move(confirm),
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new TitleBar(QStringLiteral("Course Manage"), this);
  Navigator* nav = &context.navigator;
  // The back action is shown only when there is a page to go back to.
  if (nav->depth() > 1) bar->setLeadingAction(Icons::back(), [nav] { nav->back(); });
  fireAllCourse_ = bar->addTextAction(QStringLiteral("Fire All Course"), {}, [this] { state_->fireAllCourse(); });
  // While a course is on its way the button waits; a second tap would ask again.
  connect(state_, &CourseManageState::firingChanged, this,
          [this](bool firing) { fireAllCourse_->setEnabled(!firing); });
  layout->addWidget(bar);

  auto* body = new QWidget(this);
  body->setAutoFillBackground(true);
  QPalette pal = body->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(Theme::kGrey100));
  body->setPalette(pal);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(8, 8, 8, 8);
  view_ = new CourseList(*state_, body);
  view_->setItemDelegate(new CourseRowDelegate(view_));
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A transparent list lets the grey body show through.
  view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  model_ = new ObservableListModel<CourseRow>(state_->rows(), rowData, this);
  view_->setModel(model_);
  bodyLayout->addWidget(view_);
  noOrder_ = new QLabel(QStringLiteral("This order is no longer open"), body);
  noOrder_->setAlignment(Qt::AlignCenter);
  noOrder_->setFont(Theme::font(18));
  noOrder_->setStyleSheet(QStringLiteral("color: #757575;"));
  bodyLayout->addWidget(noOrder_);
  layout->addWidget(body, 1);
  const auto showOrder = [this] {
    // Exactly one of the message and the list is visible at a time.
    noOrder_->setVisible(!state_->order());
    view_->setVisible(state_->order().has_value());
  };
  connect(state_, &CourseManageState::orderChanged, this, showOrder);
  // Called once so the first view matches the state before any signal arrives.
  showOrder();
}

QRect CourseManageScreen::chipRect(int row, CourseType course) const {
  // Uses the delegate's own chip layout, so the rectangle matches what is painted.
  return CourseRowDelegate::chipRect(view_->visualRect(model_->index(row)), course);
}

}  // namespace kelvora
