// Widget tests of the common widgets, driven with QTest input under the offscreen platform.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <optional>
#include <vector>

#include "common/wait.h"
#include "ui/common/app_dialog.h"
#include "ui/common/app_form.h"
#include "ui/common/banner_button.h"
#include "ui/common/clean_button.h"
#include "ui/common/common_style.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/horizontal_gap.h"
#include "ui/common/icons.h"
#include "ui/common/input_filter.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/common/vertical_gap.h"

namespace kelvora {
namespace {

// A shown window of the terminal's smallest size with a button and a line edit on its page, so that
// tests can tell whether input reaches the page beneath an overlay.
class WidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { applyTheme(*qApp); }

  void SetUp() override {
    // A zero transition makes dialogs appear and leave at once, so geometry checks right after
    // showAppDialog see final positions; the slide test sets its own 160 ms and TearDown restores
    // kTransitionMs.
    AppDialog::setTransitionDuration(0);
    // The toast duration is static, and one test shortens it to 80 ms, so each test starts from
    // the default again.
    Toast::setDuration(Toast::kDurationMs);
    window_ = std::make_unique<QWidget>();
    // With a 1280x800 window, points such as (5, 5) and (20, 780) lie outside any dialog card
    // centred in it, so clicks there hit only the barrier.
    window_->resize(1280, 800);
    auto* layout = new QVBoxLayout(window_.get());
    pageButton_ = new QPushButton(QStringLiteral("Page"), window_.get());
    pageEdit_ = new QLineEdit(window_.get());
    layout->addWidget(pageButton_);
    layout->addWidget(pageEdit_);
    layout->addStretch();
    // pageClicks_ counts clicks that reach the page; overlay tests assert that it stays 0 while
    // something covers the page.
    QObject::connect(pageButton_, &QPushButton::clicked, [this] { ++pageClicks_; });
    window_->show();
    // Clicks sent through the window handle need an exposed window, so a test stops here if the
    // window never shows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  void TearDown() override {
    // Resetting the window destroys the page widgets and everything parented to it. Flushing
    // DeferredDelete afterwards runs pending deleteLater calls, so no closing dialog or toast
    // carries over into the next test.
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppDialog::setTransitionDuration(AppDialog::kTransitionMs);
  }

  // Clicks at a point of the window as the platform would deliver it: the widget under the point gets it.
 public:
  // The click goes to the window handle rather than to a widget, so Qt finds the target by hit
  // testing. An overlay covering pos receives the click instead of the page. pos is in window
  // coordinates.
  void clickInWindow(QPoint pos) { QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, pos); }

 protected:
  // processEvents does not run DeferredDelete events, so settle() sends them explicitly. After it,
  // QPointer guards on closed dialogs and replaced toasts read null.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::unique_ptr<QWidget> window_;
  QPushButton* pageButton_ = nullptr;
  QLineEdit* pageEdit_ = nullptr;
  int pageClicks_ = 0;
};

// ---- Confirmation alert ----

struct AlertRun {
  // answer stays empty until the done callback runs, and then holds the yes/no result. confirmed
  // counts how often the confirm action ran.
  std::optional<bool> answer;
  int confirmed = 0;
};

class ConfirmationAlertTest : public WidgetTest {
 protected:
  // pageButton_ is the caller for every question asked here. The first lambda counts the confirm
  // action and the second stores the answer into run.
  AppDialog* ask(AlertRun& run, const QString& message = QStringLiteral("Do you went to delete this branch?")) {
    return confirmationAlert(
        pageButton_, message, [&run] { ++run.confirmed; }, [&run](bool yes) { run.answer = yes; });
  }
  // qobject_cast yields null when the dialog's content is not a ConfirmationAlert, so callers
  // assert or dereference only after a real alert was shown.
  static ConfirmationAlert* alertOf(AppDialog* dialog) { return qobject_cast<ConfirmationAlert*>(dialog->content()); }
};

TEST_F(ConfirmationAlertTest, ShowsTitleWarningMessageAndTwoEqualButtons) {
  AlertRun run;
  AppDialog* dialog = ask(run, QStringLiteral("Do you went to select Main Street?"));
  ASSERT_NE(dialog, nullptr);
  // topmost() reports the newest dialog over this window; this one is the first, so it is the one
  // just shown.
  EXPECT_EQ(AppDialog::topmost(window_.get()), dialog);
  EXPECT_EQ(dialog->geometry(), window_->rect());  // the barrier covers the whole window

  ConfirmationAlert* alert = alertOf(dialog);
  ASSERT_NE(alert, nullptr);
  auto* title = alert->findChild<QLabel*>(QStringLiteral("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Confirmation Alert"));
  EXPECT_TRUE(title->font().bold());
  auto* warning = alert->findChild<QLabel*>(QStringLiteral("warning"));
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(warning->pixmap().isNull());
  // The warning icon sits wholly above the message label.
  EXPECT_LT(warning->geometry().bottom(), alert->findChild<QLabel*>(QStringLiteral("message"))->geometry().top());
  // The icon is centred in the alert within 2 px.
  EXPECT_NEAR(warning->geometry().center().x(), alert->rect().center().x(), 2);
  EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("message"))->text(),
            QStringLiteral("Do you went to select Main Street?"));
  // The content width between the paddings on both sides is fixed at 250.
  EXPECT_EQ(alert->width() - 2 * ConfirmationAlert::kPadding, 250);

  EXPECT_EQ(alert->noButton()->label(), QStringLiteral("NO"));
  EXPECT_EQ(alert->yesButton()->label(), QStringLiteral("YES"));
  EXPECT_FALSE(alert->noButton()->isHighlighted());
  // YES is the highlighted button and NO the plain one.
  EXPECT_TRUE(alert->yesButton()->isHighlighted());
  EXPECT_EQ(alert->noButton()->width(), alert->yesButton()->width());
  EXPECT_EQ(alert->noButton()->y(), alert->yesButton()->y());
  // Both buttons share one row and one width, with NO on the left.
  EXPECT_LT(alert->noButton()->x(), alert->yesButton()->x());
  EXPECT_FALSE(run.answer.has_value());  // nothing is answered until the user acts
}

TEST_F(ConfirmationAlertTest, YesRunsTheActionThenYieldsTrue) {
  AlertRun run;
  // order records the sequence of the two callbacks, so the test can prove the confirm action runs
  // before the done callback.
  std::vector<QString> order;
  AppDialog* dialog = confirmationAlert(
      pageButton_, QStringLiteral("Do you went to clear all data?"),
      [&] { order.push_back(QStringLiteral("confirm")); },
      [&](bool yes) {
        order.push_back(QStringLiteral("done"));
        run.answer = yes;
      });
  // QPointer becomes null when the dialog is destroyed, so its deletion can be checked without
  // touching a dangling pointer.
  QPointer<AppDialog> guard(dialog);
  QTest::mouseClick(alertOf(dialog)->yesButton(), Qt::LeftButton);
  EXPECT_EQ(run.answer, std::optional<bool>(true));
  EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("confirm"), QStringLiteral("done")}));
  // The dialog is deleted through a deferred delete, so only after settle() may the guard read
  // null.
  settle();
  EXPECT_TRUE(guard.isNull());  // the dialog is gone
  EXPECT_EQ(AppDialog::topmost(window_.get()), nullptr);
}

// Each case opens a fresh dialog on a fresh AlertRun, so one case's answer cannot satisfy
// another's checks.
TEST_F(ConfirmationAlertTest, EveryOtherWayOutYieldsFalseAndRunsNothing) {
  struct Case {
    const char* name;
    std::function<void(ConfirmationAlertTest&, AppDialog*)> act;
  } cases[] = {
      {"NO button",
       [](ConfirmationAlertTest&, AppDialog* d) { QTest::mouseClick(alertOf(d)->noButton(), Qt::LeftButton); }},
      {"tap outside the dialog", [](ConfirmationAlertTest& t, AppDialog*) { t.clickInWindow(QPoint(20, 780)); }},
      {"Escape",
       [](ConfirmationAlertTest&, AppDialog* d) { QTest::keyClick(alertOf(d)->yesButton(), Qt::Key_Escape); }},
      {"back key", [](ConfirmationAlertTest&, AppDialog* d) { QTest::keyClick(d, Qt::Key_Back); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlertRun run;
    QPointer<AppDialog> dialog = ask(run);
    // The QPointer converts to the raw AppDialog* that the case expects; the dialog is still alive
    // at this point.
    c.act(*this, dialog);
    EXPECT_EQ(run.answer, std::optional<bool>(false));
    EXPECT_EQ(run.confirmed, 0);
    settle();
    EXPECT_TRUE(dialog.isNull());
    // pageClicks_ is never reset between cases, so a click that leaked in any earlier case also
    // fails every later one.
    EXPECT_EQ(pageClicks_, 0);  // the tap outside never reaches the page
  }
}

TEST_F(ConfirmationAlertTest, TapOnTheCardItselfKeepsTheDialogOpen) {
  AlertRun run;
  AppDialog* dialog = ask(run);
  // The dialog covers the window from its origin, so the frame's geometry inside the dialog is
  // also its position in window coordinates. (5, 5) in from the card's corner is on the card, not
  // on the barrier.
  const QRect card = dialog->frame()->geometry();
  clickInWindow(card.topLeft() + QPoint(5, 5));
  settle();
  EXPECT_FALSE(run.answer.has_value());
  EXPECT_EQ(AppDialog::topmost(window_.get()), dialog);
  // The dialog still answers normally after the ignored tap.
  QTest::mouseClick(alertOf(dialog)->yesButton(), Qt::LeftButton);
  EXPECT_EQ(run.answer, std::optional<bool>(true));
}

TEST_F(ConfirmationAlertTest, PageBeneathGetsNoInputWhileOpen) {
  // Activation and focus change asynchronously on the platform, so the test polls until the edit
  // really has focus before opening the alert.
  window_->activateWindow();
  pageEdit_->setFocus();
  ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == pageEdit_; }));
  AlertRun run;
  ask(run);
  // The keys are sent straight to the page's edit, yet none of them may land while the dialog is
  // open.
  QTest::keyClicks(pageEdit_, QStringLiteral("abc"));
  EXPECT_TRUE(pageEdit_->text().isEmpty());
  EXPECT_FALSE(run.answer.has_value());
  pageEdit_->setFocus();  // focus cannot be moved out of the dialog either
  // Focus must end up on the topmost dialog or on one of its descendants, even after the explicit
  // setFocus on the page.
  EXPECT_TRUE(test::waitUntil([&] {
    return AppDialog::topmost(window_.get())->isAncestorOf(QApplication::focusWidget()) ||
           AppDialog::topmost(window_.get()) == QApplication::focusWidget();
  }));
  // The click aims at the page button's centre, but the barrier covers that point and takes the
  // click, which dismisses the alert with false.
  clickInWindow(pageButton_->geometry().center());
  EXPECT_EQ(pageClicks_, 0);
  EXPECT_EQ(run.answer, std::optional<bool>(false));  // the click landed on the barrier
  settle();
  EXPECT_EQ(QApplication::focusWidget(), pageEdit_);   // focus is back where it was
  QTest::keyClicks(pageEdit_, QStringLiteral("abc"));  // closed: the page takes keys again
  EXPECT_EQ(pageEdit_->text(), QStringLiteral("abc"));
}

TEST_F(ConfirmationAlertTest, AutoAnswerHookAnswersAsynchronouslyWithoutADialog) {
  // Both answers are run. The scope object lives in the loop body, so each pass installs the
  // auto-answer and removes it again.
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    ConfirmationAlert::ScopedAutoAnswer autoAnswer(answer);
    AlertRun run;
    // With an auto-answer set, no dialog is built and the call returns null.
    EXPECT_EQ(ask(run, QStringLiteral("Do you went to edit this branch?")), nullptr);
    EXPECT_EQ(AppDialog::topmost(window_.get()), nullptr);
    EXPECT_FALSE(run.answer.has_value());  // never before the call has returned
    // The answer is queued, so one processEvents delivers it.
    QCoreApplication::processEvents();
    EXPECT_EQ(run.answer, std::optional<bool>(answer));
    // The confirm action runs only for a yes answer.
    EXPECT_EQ(run.confirmed, answer ? 1 : 0);
    // Each pass sees exactly its own message, so the recorded list does not carry over from the
    // previous scope.
    EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{QStringLiteral("Do you went to edit this branch?")});
  }
  EXPECT_FALSE(ConfirmationAlert::autoAnswer().has_value());  // the scope restored the real dialog
}

TEST_F(ConfirmationAlertTest, QuestionOfADestroyedCallerIsWithdrawn) {
  // The caller is a child of the window, so deleting it directly leaves the rest of the page
  // intact.
  auto* caller = new QWidget(window_.get());
  bool called = false;
  QPointer<AppDialog> dialog = confirmationAlert(
      caller, QStringLiteral("Do you went to delete?"), [&] { called = true; }, [&](bool) { called = true; });
  ASSERT_FALSE(dialog.isNull());
  // Destroying the caller withdraws its open question: the dialog goes and neither callback runs,
  // not even with false.
  delete caller;
  settle();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_FALSE(called);
}

// The auto-answer is queued when the question is asked, and the caller is destroyed before the
// queue is processed; the queued answer must then be dropped.
TEST_F(ConfirmationAlertTest, AutoAnswerForADestroyedCallerIsDropped) {
  ConfirmationAlert::ScopedAutoAnswer autoAnswer(true);
  auto* caller = new QWidget(window_.get());
  bool called = false;
  confirmationAlert(caller, QStringLiteral("Do you went to delete?"), [&] { called = true; });
  delete caller;
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

// ---- App dialog ----

TEST_F(WidgetTest, AppDialogYieldsWhatItsContentReturns) {
  // The content is built without a parent and handed to showAppDialog, which places it in the
  // dialog's frame.
  auto* content = new QWidget;
  auto* ok = new QPushButton(QStringLiteral("OK"), content);
  (new QVBoxLayout(content))->addWidget(ok);
  // The button is the context object, so the connection ends with the button. closeFrom finds the
  // dialog that holds ok and closes it with 42 as the result.
  QObject::connect(ok, &QPushButton::clicked, ok, [ok] { AppDialog::closeFrom(ok, 42); });
  std::optional<QVariant> result;
  showAppDialog(pageButton_, content, [&](const QVariant& v) { result = v; });
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->toInt(), 42);
  // closeFrom returns false once the dialog is already closing, and the first result stays.
  EXPECT_FALSE(AppDialog::closeFrom(ok, 7));  // a second close is ignored
}

TEST_F(WidgetTest, AppDialogBarrierDismissesWithAnEmptyResultUnlessTheCallerAsksOtherwise) {
  std::optional<QVariant> result;
  showAppDialog(pageButton_, new QLabel(QStringLiteral("Quantity")), [&](const QVariant& v) { result = v; });
  // (5, 5) is the window's top-left corner, outside the centred card.
  clickInWindow(QPoint(5, 5));
  ASSERT_TRUE(result.has_value());
  // A barrier dismissal delivers an invalid QVariant rather than no call at all.
  EXPECT_FALSE(result->isValid());
  // The first dialog must be gone before the second opens, or the later topmost check could find
  // the wrong one.
  settle();

  result.reset();
  AppDialogOptions options;
  options.barrierDismissible = false;
  AppDialog* dialog = showAppDialog(
      pageButton_, new QLabel(QStringLiteral("Notes")), [&](const QVariant& v) { result = v; }, options);
  // With barrierDismissible off, the barrier still swallows the click but neither closes the
  // dialog nor passes the click to the page.
  clickInWindow(QPoint(5, 5));
  settle();
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(AppDialog::topmost(window_.get()), dialog);
  EXPECT_EQ(pageClicks_, 0);
  QTest::keyClick(dialog, Qt::Key_Escape);  // the back key still closes it
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->isValid());
}

TEST_F(WidgetTest, EscapeInADialogsFieldClosesTheDialog) {
  auto* field = new CustomTextFormField(CommonStyle::inputDecoration(QStringLiteral("Notes")));
  std::optional<QVariant> result;
  showAppDialog(pageButton_, field, [&](const QVariant& v) { result = v; });
  // The field is the dialog's whole content, so typing into it shows that the input blocking
  // applies only to the page beneath.
  QTest::keyClicks(field->lineEdit(), QStringLiteral("no onions"));
  EXPECT_EQ(field->text(), QStringLiteral("no onions"));  // keys inside the dialog are not blocked
  // Escape pressed inside the line edit travels up to the dialog, which closes with an invalid
  // result.
  QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->isValid());
}

TEST_F(WidgetTest, AppDialogGrowsWhenItsContentDoes) {
  auto* content = new AppForm;
  auto* layout = new QVBoxLayout(content);
  TextFieldOptions options;
  options.decoration = CommonStyle::inputDecoration(QStringLiteral("Discount"));
  // The validator always fails, so validate() is sure to show a message.
  options.validator = [](const QString&) { return std::optional<QString>(QStringLiteral("Required")); };
  auto* field = new CustomTextFormField(options);
  // Without a reserved line the message makes the content taller.
  field->setReserveMessageLine(false);
  layout->addWidget(field);
  // An empty callback is passed because this test reads no result.
  AppDialog* dialog = showAppDialog(pageButton_, content, {});
  settle();
  // The frame's height is measured after settle(), so it is the laid-out height before any message
  // appears.
  const int before = dialog->frame()->height();
  EXPECT_FALSE(content->validate());
  // The dialog resizes after its content's layout changes, which happens asynchronously, so the
  // test polls. On failure it prints the current height.
  ASSERT_TRUE(test::waitUntil([&] { return dialog->frame()->height() > before; })) << dialog->frame()->height();
  // The message under the field is not clipped.
  const QRect message(field->errorLabel()->mapTo(dialog->frame(), QPoint(0, 0)), field->errorLabel()->size());
  EXPECT_TRUE(field->errorLabel()->isVisible());
  EXPECT_TRUE(dialog->frame()->rect().contains(message)) << message.bottom() << " " << dialog->frame()->height();
  // done() with no value closes the dialog, so it is not left open for TearDown.
  dialog->done();
}

TEST_F(WidgetTest, AppDialogSlidesInFromTheRightAndOutTowardsTheLeft) {
  // A 160 ms transition makes the intermediate positions observable; TearDown puts the default
  // back.
  AppDialog::setTransitionDuration(160);
  auto* content = new QLabel(QStringLiteral("Discount"));
  content->setFixedSize(300, 200);
  AppDialog* dialog = showAppDialog(pageButton_, content, {});
  QPointer<AppDialog> guard(dialog);
  // For the 1280-wide window, centredX is (1280 - 300) / 2 = 490, so the start must lie beyond
  // 590.
  const int centredX = (window_->width() - 300) / 2;
  EXPECT_GT(dialog->frame()->x(), centredX + 100);  // starts off to the right
  ASSERT_TRUE(test::waitUntil([&] { return dialog->frame()->x() == centredX; })) << dialog->frame()->x();
  // Vertically the card is centred without sliding: (800 - 200) / 2 = 300.
  EXPECT_EQ(dialog->frame()->y(), (window_->height() - 200) / 2);

  dialog->done(QStringLiteral("x"));
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_TransparentForMouseEvents));  // the page is usable while it leaves
  // On leaving, the frame moves left past 390, or the dialog may already be deleted; the guard
  // covers both outcomes.
  EXPECT_TRUE(test::waitUntil([&] { return guard.isNull() || dialog->frame()->x() < centredX - 100; }));
  EXPECT_TRUE(test::waitUntil([&] { return guard.isNull(); }));
}

TEST_F(WidgetTest, AppDialogFollowsTheWindowSizeAndKeepsFifteenFromTheEdges) {
  auto* content = new QLabel(QStringLiteral("Guests"));
  // The content expands up to 4000 px, so without a limit it would outgrow the window. The 15 px
  // margins are what bound it.
  content->setMinimumSize(100, 100);
  content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  content->setMaximumSize(4000, 4000);
  AppDialog* dialog = showAppDialog(pageButton_, content, {});
  // The dialog is resized after it is shown, so the test checks that it tracks later window size
  // changes too.
  window_->resize(1400, 900);
  settle();
  EXPECT_EQ(dialog->geometry(), window_->rect());
  const QRect frame = dialog->frame()->geometry();
  EXPECT_GE(frame.left(), 15);
  EXPECT_GE(frame.top(), 15);
  // QRect::right() is width - 1, so the last allowed column is 1399 - 15 = 1384. The bottom check
  // works the same way.
  EXPECT_LE(frame.right(), 1400 - 1 - 15);
  EXPECT_LE(frame.bottom(), 900 - 1 - 15);
  dialog->done();
}

// ---- Toast ----

TEST_F(WidgetTest, ToastShowsTheTextAtTheBottomAndGoesAfterItsDuration) {
  // 80 ms keeps the wait for the toast to vanish short; SetUp restores the default.
  Toast::setDuration(80);
  Toast* toast = showToast(pageButton_, QStringLiteral("Shift Ended successfully"));
  ASSERT_NE(toast, nullptr);
  QPointer<Toast> guard(toast);
  EXPECT_EQ(Toast::current(window_.get()), toast);
  EXPECT_EQ(toast->text(), QStringLiteral("Shift Ended successfully"));
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->font().pixelSize(), 16);
  EXPECT_EQ(toast->margin(), 15);
  // bottom() + 1 is the first row below the toast, which must be 800 - 40 = 760 in this window.
  EXPECT_EQ(toast->geometry().bottom() + 1, window_->height() - 40);
  // The toast is centred horizontally within 1 px.
  EXPECT_NEAR(toast->geometry().center().x(), window_->rect().center().x(), 1);
  EXPECT_TRUE(test::waitUntil([&] { return guard.isNull(); }));
  EXPECT_EQ(Toast::current(window_.get()), nullptr);
}

TEST_F(WidgetTest, LongToastKeepsFifteenFromTheSidesAndTop) {
  QString longText;
  // 400 repetitions give 2000 characters, far wider than the window, so the toast has to wrap and
  // grow upwards.
  for (int i = 0; i < 400; ++i) longText += QStringLiteral("word ");
  Toast* toast = showToast(pageButton_, longText);
  EXPECT_GE(toast->x(), 15);
  // right() + 1 is the first column past the toast, which must stay at most 1265 for the 1280-wide
  // window.
  EXPECT_LE(toast->geometry().right() + 1, window_->width() - 15);
  EXPECT_GE(toast->y(), 15);
}

TEST_F(WidgetTest, ToastLetsInputThroughAndTheNewestReplacesTheOlder) {
  // A button right under where toasts show.
  auto* under = new QPushButton(QStringLiteral("Under"), window_.get());
  // The button covers rows 680 to 789 across the full width, under where toasts show.
  under->setGeometry(0, window_->height() - 120, window_->width(), 110);
  under->show();
  int underClicks = 0;
  QObject::connect(under, &QPushButton::clicked, [&] { ++underClicks; });
  QPointer<Toast> first = showToast(pageButton_, QStringLiteral("first"));
  // Without a parent, the toast is shown over the active window, which is this test's window.
  Toast* second = showToast(QStringLiteral("Please check username and password."));  // no parent: the active window
  settle();
  // Showing the second toast removes the first, so at most one toast is current per window.
  EXPECT_TRUE(first.isNull());
  ASSERT_EQ(Toast::current(window_.get()), second);
  EXPECT_EQ(second->text(), QStringLiteral("Please check username and password."));
  // This precondition makes sure the click below really falls on both the toast and the button
  // under it.
  ASSERT_TRUE(under->geometry().contains(second->geometry().center()));
  clickInWindow(second->geometry().center());
  // The click passes through the toast to the button beneath.
  EXPECT_EQ(underClicks, 1);
}

// ---- CustomButton ----

QColor pixelAt(QWidget* w, QPoint p) {
  // grab() paints the widget into a pixmap even when it is not shown, so colours can be checked on
  // hidden buttons. p is in the pixmap's coordinates.
  return w->grab().toImage().pixelColor(p);
}

TEST_F(WidgetTest, CustomButtonTapsLongPressesAndIgnoresTapsWithoutAnAction) {
  int taps = 0;
  int longPresses = 0;
  CustomButton button(
      QStringLiteral("Fire All"), true, [&] { ++taps; }, window_.get());
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(taps, 1);

  // Without a long-press action a long press is still a tap. The hold itself takes the long-press time:
  // no timer of the button marks its end, so the test holds that long.
  QTest::mousePress(&button, Qt::LeftButton);
  // The hold lasts 100 ms past the long-press time, so it is clearly a long press.
  QTest::qWait(CustomButton::kLongPressMs + 100);
  QTest::mouseRelease(&button, Qt::LeftButton);
  EXPECT_EQ(taps, 2);

  button.setOnLongPress([&] { ++longPresses; });
  QTest::mousePress(&button, Qt::LeftButton);
  // The long press fires while the button is still held, before the release.
  ASSERT_TRUE(test::waitUntil([&] { return longPresses == 1; }));  // held until the long press fires
  QTest::mouseRelease(&button, Qt::LeftButton);
  EXPECT_EQ(longPresses, 1);
  EXPECT_EQ(taps, 2);  // the release after a long press is not a tap

  // An inert button has no action, and clicking it must not crash or reach any other callback.
  CustomButton inert(QStringLiteral("Nothing"), false, {}, window_.get());
  QTest::mouseClick(&inert, Qt::LeftButton);  // must simply do nothing
  EXPECT_EQ(taps, 2);
}

TEST_F(WidgetTest, CustomButtonColoursFollowTheHighlightedFlag) {
  CustomButton button(QStringLiteral("Email"), true, {}, window_.get());
  button.resize(200, 50);
  // The highlighted card uses the same colour value that the Theme test expects for every primary
  // shade.
  EXPECT_EQ(button.cardColor(), QColor::fromRgba(0xFF2E7D32));
  EXPECT_EQ(button.labelColor(), QColor(Qt::white));
  // (8, 8) lies inside the card, past the outer margin, so it reads the fill colour.
  EXPECT_EQ(pixelAt(&button, QPoint(8, 8)), QColor::fromRgba(0xFF2E7D32));
  button.setHighlighted(false);
  EXPECT_EQ(button.labelColor(), QColor(Qt::black));
  EXPECT_EQ(pixelAt(&button, QPoint(8, 8)), QColor::fromRgba(0xFFEEEEEE));
  EXPECT_NE(pixelAt(&button, QPoint(0, 0)), QColor::fromRgba(0xFFEEEEEE));  // the margin stays clear
}

TEST_F(WidgetTest, CustomButtonSizes) {
  CustomButton empty(QString(), false, {});
  // The empty hint is 10 + 10 + 2 + 2 = 24 on each axis.
  EXPECT_EQ(empty.sizeHint(), QSize(10 + 10 + 2 + 2, 10 + 10 + 2 + 2));  // padding and margin only

  CustomButton labelled(QStringLiteral("Pay"), true, {});
  // A labelled button is at least as tall as the theme's minimum touch size.
  EXPECT_GE(labelled.sizeHint().height(), Theme::kMinTouchSize);

  CustomButtonOptions options;
  options.label = QStringLiteral("Add New Branch");
  options.icon = QIcon(QPixmap(24, 24));
  options.width = 120;
  CustomButton fixed(options);
  EXPECT_EQ(fixed.width(), 120);
  // A fixed width overrides the natural hint in both the widget's size and sizeHint.
  EXPECT_EQ(fixed.sizeHint().width(), 120);
  const QFontMetrics fm(fixed.font());
  // A second button built from the same options gives the same hint, so the fixed width does not
  // depend on the first button's state.
  EXPECT_EQ(CustomButton(options).sizeHint().width(), 120);
  options.width.reset();
  // Without a fixed width, the hint is the label's advance plus 5, the 24 px icon width, and the
  // 20 of padding and 4 of margin seen in the empty button.
  EXPECT_EQ(CustomButton(options).sizeHint().width(), fm.horizontalAdvance(options.label) + 5 + 24 + 20 + 4);
}

// ---- Text fields and forms ----

TEST_F(WidgetTest, InputFiltersRejectKeystrokesThatWouldBreakThem) {
  struct Case {
    const char* name;
    std::vector<InputFilter> filters;
    const char* typed;
    const char* kept;
  } cases[] = {
      {"money keeps two decimals", {InputFilter::regex(QStringLiteral("^\\d+\\.?\\d{0,2}"))}, "1.234", "1.23"},
      {"money refuses letters", {InputFilter::regex(QStringLiteral("^\\d+\\.?\\d{0,2}"))}, "abc", ""},
      {"money refuses a second point", {InputFilter::regex(QStringLiteral("^\\d+\\.?\\d{0,2}"))}, "12..5", "12.5"},
      {"digits only", {InputFilter::digitsOnly()}, "4a0-0b1", "4001"},
      {"length limit", {InputFilter::lengthLimit(4), InputFilter::digitsOnly()}, "123456", "1234"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextFieldOptions options;
    options.inputFilters = c.filters;
    // A fresh field for each case keeps text and filters from carrying over.
    CustomTextFormField field(options, window_.get());
    QTest::keyClicks(field.lineEdit(), QString::fromLatin1(c.typed));
    EXPECT_EQ(field.text(), QString::fromLatin1(c.kept));
    // Backspace, then select-all and Delete, must empty the field even though empty text has no
    // digit for ^\d+ to match.
    QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);  // clearing stays possible
    QTest::keyClick(field.lineEdit(), Qt::Key_Home);
    field.lineEdit()->selectAll();
    QTest::keyClick(field.lineEdit(), Qt::Key_Delete);
    EXPECT_TRUE(field.text().isEmpty());
  }
}

TEST_F(WidgetTest, MultiLineFieldAppliesItsFiltersToo) {
  TextFieldOptions options;
  // minLines above one turns the field into a multi-line editor, which textEdit() exposes.
  options.minLines = 2;
  options.maxLines = 4;
  options.inputFilters = {InputFilter::lengthLimit(5)};
  CustomTextFormField field(options, window_.get());
  ASSERT_NE(field.textEdit(), nullptr);
  QTest::keyClicks(field.textEdit(), QStringLiteral("abcdefg"));
  // The length limit of 5 cuts "abcdefg" to "abcde" in the multi-line editor as well.
  EXPECT_EQ(field.text(), QStringLiteral("abcde"));
}

TEST_F(WidgetTest, FieldReportsUserEditsAndSubmit) {
  QStringList changes;
  QString submitted;
  TextFieldOptions options;
  options.decoration = CommonStyle::inputDecoration(QStringLiteral("Username"));
  options.onChanged = [&](const QString& t) { changes << t; };
  options.onSubmitted = [&](const QString& t) { submitted = t; };
  CustomTextFormField field(options, window_.get());
  field.show();
  // The label sits inside the empty box and floats up once there is text.
  EXPECT_FALSE(field.isFloatingLabel());
  QTest::keyClicks(field.lineEdit(), QStringLiteral("ab"));
  EXPECT_TRUE(field.isFloatingLabel());
  // setText is not reported to onChanged, but Return submits the current text whoever set it.
  field.setText(QStringLiteral("set by program"));  // not a user edit
  QTest::keyClick(field.lineEdit(), Qt::Key_Return);
  // onChanged fired once per typed key, with the full text each time.
  EXPECT_EQ(changes, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
  EXPECT_EQ(submitted, QStringLiteral("set by program"));
}

TEST_F(WidgetTest, PasswordEyeSwitchesBetweenHiddenAndShown) {
  TextFieldOptions options;
  options.decoration = CommonStyle::inputDecoration(QStringLiteral("Password"));
  options.obscureText = true;
  options.obscureToggle = true;
  CustomTextFormField field(options, window_.get());
  // obscureText starts the field hidden, and the eye toggle flips the echo mode at each click.
  EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
  ASSERT_NE(field.visibilityToggle(), nullptr);
  QTest::mouseClick(field.visibilityToggle(), Qt::LeftButton);
  EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Normal);
  EXPECT_FALSE(field.isObscured());
  QTest::mouseClick(field.visibilityToggle(), Qt::LeftButton);
  EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(WidgetTest, CompactFieldIsThirtyFiveHigh) {
  TextFieldOptions options;
  options.compact = true;
  options.decoration = CommonStyle::inputDecoration(QString(), QStringLiteral("Search"));
  CustomTextFormField field(options, window_.get());
  field.show();
  settle();
  // The compact height is that of the grey box around the editor, not of the whole field, which
  // also holds the message line.
  EXPECT_EQ(field.editor()->parentWidget()->height(), 35);
}

// Dark (label ink) pixels in a band of rows of the field's grey box.
int inkPixelsInRows(CustomTextFormField& field, int top, int bottom) {
  // The grey box is the editor's parent; grab() returns physical pixels, so the logical rows and
  // columns are scaled by the device pixel ratio.
  QWidget* box = field.editor()->parentWidget();
  const QImage image = box->grab().toImage();
  const double ratio = image.devicePixelRatio();
  int ink = 0;
  // The row range is clipped to the image height, so a band below the box counts nothing.
  for (int y = int(top * ratio); y < int(bottom * ratio) && y < image.height(); ++y) {
    // Columns start after the content padding and stop 20 px before the right edge.
    for (int x = int(CommonStyle::kContentPadding * ratio); x < image.width() - int(20 * ratio); ++x) {
      // A pixel whose grey value is below 110 counts as label ink.
      if (qGray(image.pixel(x, y)) < 110) ++ink;
    }
  }
  return ink;
}

TEST_F(WidgetTest, CompactFieldKeepsItsLabelAboveTheTypedValue) {
  TextFieldOptions options;
  options.compact = true;
  options.decoration = CommonStyle::inputDecoration(QStringLiteral("Actual Closing Cash"), {}, QStringLiteral("$"));
  CustomTextFormField field(options, window_.get());
  field.resize(300, field.sizeHint().height());
  field.show();
  settle();
  QWidget* box = field.editor()->parentWidget();
  ASSERT_EQ(box->height(), CommonStyle::kCompactHeight);
  field.setText(QStringLiteral("12.50"));
  settle();
  ASSERT_TRUE(field.isFloatingLabel());
  // The label is drawn in the band above the text, and the text sits below that band.
  EXPECT_GT(inkPixelsInRows(field, 1, 9), 20);
  // The editor starts at row 10 or lower, below the label band, and ends inside the box.
  EXPECT_GE(field.editor()->geometry().top(), 10);
  EXPECT_LE(field.editor()->geometry().bottom(), box->height());
}

TEST_F(WidgetTest, BusyButtonIgnoresTapsKeepsItsSizeAndTakesThemAgainAfterwards) {
  int taps = 0;
  CustomButton button(
      QStringLiteral("END SHIFT"), true, [&] { ++taps; }, window_.get());
  button.show();
  const QSize before = button.sizeHint();
  button.setBusy(true);
  EXPECT_TRUE(button.isBusy());
  // The busy state keeps the same sizeHint as before.
  EXPECT_EQ(button.sizeHint(), before);
  QTest::mouseClick(&button, Qt::LeftButton);
  button.click();  // the keyboard and programmatic taps too
  // Space would normally click a focused button, but while busy it is ignored as well.
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_EQ(taps, 0);
  // Clearing busy restores taps, and the next click counts as the first.
  button.setBusy(false);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
}

TEST_F(WidgetTest, InactiveButtonLooksDifferentFromBothLooksAndStillTakesTaps) {
  int taps = 0;
  CustomButton button(
      QStringLiteral("END SHIFT"), true, [&] { ++taps; }, window_.get());
  button.resize(200, 50);
  // The colour at (8, 8) is sampled in the highlighted and the plain look, so the inactive look
  // can be compared against both.
  const QColor active = pixelAt(&button, QPoint(8, 8));
  button.setHighlighted(false);
  const QColor plain = pixelAt(&button, QPoint(8, 8));
  const QColor plainLabel = button.labelColor();
  button.setInactive(true);
  EXPECT_NE(pixelAt(&button, QPoint(8, 8)), active);
  EXPECT_NE(pixelAt(&button, QPoint(8, 8)), plain);
  // Inactive changes the label colour as well as the fill, but taps still reach the action.
  EXPECT_NE(button.labelColor(), plainLabel);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(taps, 1);  // the screen says what is missing
}

TEST_F(WidgetTest, FormShowsEachFailingFieldsMessageUnderItOnSubmit) {
  auto required = [](const QString& t) -> std::optional<QString> {
    if (t.trimmed().isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
  };
  auto minimum3 = [](const QString& t) -> std::optional<QString> {
    if (t.size() < 3) return QStringLiteral("Minimum 3 chars required");
    return std::nullopt;
  };
  auto* form = new AppForm(window_.get());
  auto* layout = new QVBoxLayout(form);
  auto makeField = [&](const QString& label, FieldValidator validator) {
    TextFieldOptions options;
    options.decoration = CommonStyle::inputDecoration(label);
    options.validator = std::move(validator);
    auto* field = new CustomTextFormField(options, form);
    layout->addWidget(field);
    return field;
  };
  CustomTextFormField* user = makeField(QStringLiteral("Username"), minimum3);
  CustomTextFormField* password = makeField(QStringLiteral("Password"), minimum3);
  CustomTextFormField* phone = makeField(QStringLiteral("Phone Number"), required);
  CustomTextFormField* country = makeField(QStringLiteral("Country"), required);
  phone->hide();  // the other sign-in mode: not part of this submit
  form->setGeometry(0, 0, 400, 600);
  form->show();
  QTest::keyClicks(country->lineEdit(), QStringLiteral("India"));
  QTest::keyClicks(user->lineEdit(), QStringLiteral("ab"));
  EXPECT_FALSE(user->errorLabel()->isVisible());  // nothing is checked before submit

  // Submit fails because the username ("ab") and the empty password are both under three
  // characters; country passes with "India".
  EXPECT_FALSE(form->validate());
  settle();
  for (CustomTextFormField* field : {user, password}) {
    EXPECT_EQ(field->errorText(), std::optional<QString>(QStringLiteral("Minimum 3 chars required")));
    EXPECT_TRUE(field->errorLabel()->isVisible());
    EXPECT_EQ(field->errorLabel()->text(), QStringLiteral("Minimum 3 chars required"));
    // Each message label sits below its field's grey box.
    EXPECT_GT(field->errorLabel()->y(), field->editor()->parentWidget()->geometry().bottom());
  }
  EXPECT_LT(user->geometry().bottom(), password->geometry().top());  // each message sits under its own field
  EXPECT_FALSE(country->errorText().has_value());
  EXPECT_FALSE(phone->errorText().has_value());
  // The hidden phone field is not counted, so only 3 of the 4 fields take part, and its validator
  // never ran.
  EXPECT_EQ(form->fields().size(), 3);

  // "ab" plus "c" makes "abc", which meets the three-character minimum.
  QTest::keyClicks(user->lineEdit(), QStringLiteral("c"));
  QTest::keyClicks(password->lineEdit(), QStringLiteral("secret"));
  EXPECT_TRUE(form->validate());
  // isVisibleTo(user) checks the message relative to its own field, independent of the window's
  // state.
  EXPECT_FALSE(user->errorLabel()->isVisibleTo(user));
  EXPECT_FALSE(password->errorText().has_value());
}

// ---- Fixed widgets and theme ----

TEST_F(WidgetTest, CleanButtonClearsOnlyAfterYes) {
  int cleared = 0;
  auto* clean = new CleanButton([&] { ++cleared; }, window_.get());
  clean->show();
  QTest::mouseClick(clean, Qt::LeftButton);
  // showing() returns the alert currently open over the window, or null if there is none.
  ConfirmationAlert* alert = ConfirmationAlert::showing(window_.get());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), QStringLiteral("Do you went to clear all data?"));
  QTest::mouseClick(alert->noButton(), Qt::LeftButton);
  EXPECT_EQ(cleared, 0);
  settle();

  ConfirmationAlert::ScopedAutoAnswer yes(true);
  QTest::mouseClick(clean, Qt::LeftButton);
  // The auto-answer arrives queued, so the clear action runs only after events are processed.
  QCoreApplication::processEvents();
  EXPECT_EQ(cleared, 1);
  // The list holds only the question asked since the scope began; the first question went to a
  // real dialog before it.
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{QStringLiteral("Do you went to clear all data?")});
}

TEST_F(WidgetTest, BannerButtonIsATallMenuTab) {
  int taps = 0;
  BannerButton banner([&] { ++taps; }, window_.get());
  EXPECT_EQ(banner.text(), QStringLiteral("MENU"));
  EXPECT_EQ(banner.height(), 150);
  EXPECT_GE(banner.width(), Theme::kMinTouchSize);
  EXPECT_TRUE(banner.font().bold());
  EXPECT_EQ(banner.font().pixelSize(), 15);
  EXPECT_NEAR(banner.font().letterSpacing(), 2.7, 1.0 / 64);  // fonts keep spacing in 1/64 px
  EXPECT_EQ(banner.backgroundColor().rgb(), QColor::fromRgba(0xFF616161).rgb());
  // The background is a translucent grey with alpha about 0.6.
  EXPECT_NEAR(banner.backgroundColor().alphaF(), 0.6, 0.01);
  QTest::mouseClick(&banner, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
}

TEST_F(WidgetTest, GapsAndTitleBar) {
  // The gaps are fixed spacers: 10 px wide, or 5 px high.
  EXPECT_EQ(HorizontalGap().sizeHint(), QSize(10, 0));
  EXPECT_EQ(VerticalGap().sizeHint(), QSize(0, 5));

  TitleBar bar(QStringLiteral("Select Branch"), window_.get());
  bar.resize(800, bar.sizeHint().height());
  bool added = false;
  // The clean button gets an empty action, since only its place in the bar matters here.
  bar.addTrailingWidget(new CleanButton({}));
  bar.addTextAction(QStringLiteral("Add New Branch"), QIcon(), [&] { added = true; });
  bar.show();
  settle();
  EXPECT_EQ(bar.title(), QStringLiteral("Select Branch"));
  EXPECT_TRUE(bar.titleLabel()->alignment() & Qt::AlignLeading);
  EXPECT_LT(bar.titleLabel()->x(), 50);
  // The first QPushButton child found is taken as the text action.
  auto* action = bar.findChild<QPushButton*>();
  ASSERT_NE(action, nullptr);
  // Text actions are shown in upper case.
  EXPECT_EQ(action->text(), QStringLiteral("ADD NEW BRANCH"));
  // The text action sits on the right half of the 800-wide bar, and the title on the left.
  EXPECT_GT(action->x(), 400);
  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_TRUE(added);
  // The bar's background at its top middle is white.
  EXPECT_EQ(pixelAt(&bar, QPoint(bar.width() / 2, 5)), QColor(Qt::white));

  bool back = false;
  // setLeadingAction returns the created button, which goes before the title.
  QWidget* backButton = bar.setLeadingAction(Icons::back(), [&] { back = true; });
  settle();
  EXPECT_LT(backButton->x(), bar.titleLabel()->x());
  EXPECT_EQ(backButton->size(), QSize(44, 44));
  QTest::mouseClick(backButton, Qt::LeftButton);
  EXPECT_TRUE(back);
}

// A plain TEST without a fixture, so nothing from WidgetTest's setup runs for it.
TEST(Theme, PrimaryGreenFontAndPalette) {
  for (int shade : {50, 100, 200, 300, 400, 500, 600, 700, 800, 900}) {
    // Every shade asked for returns the same colour value.
    EXPECT_EQ(Theme::primary(shade).rgba(), 0xFF2E7D32u) << shade;
  }
  const QStringList humanist{QStringLiteral("Source Sans Pro"), QStringLiteral("Source Sans 3"),
                             QStringLiteral("Noto Sans"), QStringLiteral("Open Sans")};
  // The family must be one of four listed sans families; the stream prints the actual one on
  // failure.
  EXPECT_TRUE(humanist.contains(Theme::fontFamily())) << Theme::fontFamily().toStdString();
  // Asking for 8 px yields the theme's minimum text size, so smaller sizes are raised to it.
  EXPECT_EQ(Theme::font(8).pixelSize(), Theme::kMinTextSize);
  // The theme is applied here too, so the checks do not depend on whether a fixture suite ran
  // first.
  applyTheme(*qApp);
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgba(), 0xFF2E7D32u);
  EXPECT_EQ(QApplication::font().family(), Theme::fontFamily());
  EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

}  // namespace
}  // namespace kelvora
