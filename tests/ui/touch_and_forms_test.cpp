// A till is used with a finger: every tappable control of the kit takes taps on at least 44 x 44 px while
// keeping its drawn size; Enter submits a form; messages do not push the form about.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "services/all_services.h"
#include "services/service_registry.h"
#include "store/record_store.h"
#include "ui/common/app_form.h"
#include "ui/common/clean_button.h"
#include "ui/common/common_style.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {
namespace {

// Every size check in this file is measured against the theme's minimum touch size.
constexpr int kFinger = Theme::kMinTouchSize;

// Shows `w` alone in a window at its preferred size.
struct Shown {
  QWidget window;
  // The layout reparents `w`, so the window owns and deletes it. Top-left alignment and the
  // stretch keep `w` at its preferred size instead of growing it to fill the 400 x 300 window.
  explicit Shown(QWidget* w) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(w, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    window.resize(400, 300);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
};

// Each kind of button must be at least finger-sized both ways while its drawn card keeps the
// content height plus 20. For an icon-only button that is kIconSize + 20. A click at (1, 1),
// outside the card, must still count as exactly one tap.
TEST(TouchTargets, ButtonsTakeTapsOnAFingerSizedAreaAroundTheirCard) {
  struct Case {
    const char* name;
    std::function<CustomButton*(std::function<void()>)> make;
    int contentHeight;  // label or icon
  };
  const int labelHeight = QFontMetrics(Theme::font(14)).height();
  const std::vector<Case> cases{
      {"label", [](auto tap) { return new CustomButton(QStringLiteral("NO"), false, tap); }, labelHeight},
      {"highlighted", [](auto tap) { return new CustomButton(QStringLiteral("Sign In"), true, tap); }, labelHeight},
      {"icon only",
       [](auto tap) {
         CustomButtonOptions o;
         o.icon = Icons::close();
         o.onTap = tap;
         return new CustomButton(o);
       },
       CustomButton::kIconSize},
      {"keypad digit", [](auto tap) { return new CustomButton(QStringLiteral("1"), false, tap); }, labelHeight},
  };
  for (const auto& c : cases) {
    int taps = 0;
    // taps is declared before shown, so the button and its lambda are deleted with the window
    // before taps goes out of scope.
    CustomButton* button = c.make([&taps] { ++taps; });
    Shown shown(button);
    SCOPED_TRACE(c.name);
    EXPECT_GE(button->height(), kFinger);
    EXPECT_GE(button->width(), kFinger);
    // The card keeps the size its content and padding give.
    EXPECT_EQ(button->cardRect().height(), c.contentHeight + 20);
    // A tap on the corner of the area, outside the card, is a tap.
    const QPoint corner(1, 1);
    ASSERT_FALSE(button->cardRect().contains(corner));
    QTest::mouseClick(button, Qt::LeftButton, {}, corner);
    EXPECT_EQ(taps, 1);
  }
}

// The confirmation buttons and the title bar action are measured after being shown. The clean
// button is never shown, so its sizeHint is checked instead.
TEST(TouchTargets, TheConfirmationButtonsAndTheCleanButtonAreFingerSized) {
  auto* alert = new ConfirmationAlert(QStringLiteral("Do you went to clear all data?"));
  Shown shown(alert);
  for (CustomButton* b : {alert->noButton(), alert->yesButton()}) {
    EXPECT_GE(b->height(), kFinger);
    EXPECT_GE(b->width(), kFinger);
  }
  CleanButton clean([] {});
  EXPECT_GE(clean.sizeHint().height(), kFinger);
  EXPECT_GE(clean.sizeHint().width(), kFinger);
  auto* bar = new TitleBar(QStringLiteral("Branch Manage"));
  QWidget* add = bar->addTextAction(QStringLiteral("Add New Branch"), Icons::plus(), [] {});
  Shown barShown(bar);
  EXPECT_GE(add->height(), kFinger);
  EXPECT_GE(add->width(), kFinger);
}

// A compact field keeps a box of the compact height while the widget itself is finger-sized. A
// click at the top edge, outside the box, must still give the line edit focus.
TEST(TouchTargets, ACompactFieldKeepsItsBoxButTakesTapsAroundIt) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(QStringLiteral("Qty"));
  o.compact = true;
  auto* field = new CustomTextFormField(o);
  Shown shown(field);
  EXPECT_EQ(field->box()->height(), CommonStyle::kCompactHeight);
  EXPECT_GE(field->height(), kFinger);
  // Focus is cleared first so that the final check can only pass because of the click.
  field->lineEdit()->clearFocus();
  ASSERT_FALSE(field->lineEdit()->hasFocus());
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, 1));
  EXPECT_TRUE(field->lineEdit()->hasFocus());
}

TEST(Forms, EnterPressesTheMainButtonUnlessItTakesNoTaps) {
  // Enter in the field must press the form's submit button when it is enabled and do nothing when
  // it is disabled. Each pass builds a new form, owned by that pass's Shown window.
  for (const bool enabled : {true, false}) {
    auto* form = new AppForm;
    auto* layout = new QVBoxLayout(form);
    auto* field = new CustomTextFormField(CommonStyle::inputDecoration(QStringLiteral("Username")), form);
    layout->addWidget(field);
    int taps = 0;
    auto* button = new CustomButton(
        QStringLiteral("Sign In"), true, [&taps] { ++taps; }, form);
    layout->addWidget(button);
    form->setSubmitButton(button);
    button->setEnabled(enabled);
    Shown shown(form);
    field->lineEdit()->setFocus();
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(taps, enabled ? 1 : 0) << enabled;
  }
}

TEST(Forms, AMessageUnderAFieldDoesNotMoveTheFieldsBelowIt) {
  auto* form = new AppForm;
  auto* layout = new QVBoxLayout(form);
  std::vector<CustomTextFormField*> fields;
  for (const char* label : {"Username", "Password"}) {
    TextFieldOptions o;
    o.decoration = CommonStyle::inputDecoration(QString::fromLatin1(label));
    // Empty fields are shorter than 3 characters, so validate() fails on both fields and shows
    // their messages.
    o.validator = [](const QString& t) -> std::optional<QString> {
      if (t.size() < 3) return QStringLiteral("Minimum 3 chars required");
      return std::nullopt;
    };
    fields.push_back(new CustomTextFormField(o, form));
    layout->addWidget(fields.back());
  }
  Shown shown(form);
  const int before = fields[1]->mapTo(form, QPoint(0, 0)).y();
  const int heightBefore = fields[0]->height();
  EXPECT_FALSE(form->validate());
  // Events are processed so that the layout settles after the messages appear, before positions
  // are measured.
  QApplication::processEvents();
  ASSERT_TRUE(fields[0]->errorLabel()->isVisible());
  EXPECT_EQ(fields[0]->height(), heightBefore);
  // The message must not change the first field's height or shift the second field down.
  EXPECT_EQ(fields[1]->mapTo(form, QPoint(0, 0)).y(), before);
}

}  // namespace
}  // namespace kelvora
