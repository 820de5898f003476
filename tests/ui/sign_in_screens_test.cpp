/*
 * Tests the sign-in gate, the screens it steps through, and the shift start and end screens, on a
 * terminal whose back office cannot be reached. `Harness` builds a test terminal on a fixed clock,
 * runs its ready steps, then builds a `Navigator`. It offers one method per sign-in step, each
 * seeding the matching service state directly. The steps must run in guard order: `signInStaff`
 * reads the register that `selectRegister` saved, and `openShift` reads both the register and the
 * staff member. `SilentBackoffice` is a local TCP server that accepts connections and never
 * answers, so an end-shift upload stays in flight until the request times out. Tests drive the
 * widgets with QTest and wait on signal spies through `waitUntil`.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QHoverEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "common/hidden_lists.h"
#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "common/temp_dir.h"
#include "core/auth/secret_hash.h"
#include "core/clock.h"
#include "core/date_time.h"
#include "core/email_address.h"
#include "net/api_manager.h"
#include "services/admin_service.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/shift_service.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/fetch_status.h"
#include "ui/common/toast.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/shell/activity_filter.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {
namespace {

using fixtures::staffMap;

// Every register in these tests has the id "register-central-1". The staff records become its
// billing users in the order given, so `billingUsers[0]` is the first record.
RegisterModel makeRegister(json::array staff) {
  return fixtures::makeRegister("register-central-1", std::move(staff));
}

// The services of a terminal whose back office cannot be reached, with a navigator for the screens.
struct Harness : test::TestTerminal {
  // Held by pointer so the destructor can drop the navigator and its pages explicitly while the
  // base terminal's services still exist.
  std::unique_ptr<Navigator> navigator;

  Harness()
      : TestTerminal(
            test::TerminalOptions{.now = *parseIso8601("2026-12-15T08:00:00.000"), .instantRegisterWait = true}) {
    // The ready steps run before the navigator exists, so no page is built before they have run.
    registry.runReadySteps();
    navigator = std::make_unique<Navigator>(registry, getPages());
  }
  // Resetting here destroys the pages before the `TestTerminal` base, which owns the registry they
  // use, is torn down.
  ~Harness() override { navigator.reset(); }
  // The context belongs to the navigator, so it is valid only while `navigator` is set.
  PageContext& context() { return navigator->context(); }
  RegisterService& reg() { return registry.get<RegisterService>(); }

  void signInAccount() {
    // Seeds the signed-in account straight into the service's value, with no network round trip.
    test::seed(registry.get<AdminService>().admin)
        .set(std::make_shared<const AdminModel>(fixtures::makeAdmin("demo-client")));
  }
  void selectBranch() { registry.get<NewBranchService>().setBranch(fixtures::makeBranch("branch-central")); }
  // One staff member, alice, with password alice123 and passcode 1111. The tests below rely on
  // these values: "1112" is refused and "1111" unlocks.
  void selectRegister() { reg().saveRegister(makeRegister(json::array{staffMap("alice", "alice123", "1111")})); }
  void signInStaff() {
    // Dereferences `currentRegister` without a check, so `selectRegister` (or a saved register)
    // must come first.
    test::seed(reg().posUser).set(std::make_shared<const StaffModel>(reg().currentRegister.get()->billingUsers[0]));
  }
  void unlock() { test::seed(reg().locked).set(false); }
  void openShift(double opening = 100) {
    // Needs both a register and a signed-in staff member, because both are dereferenced. The shift
    // opens with 100 in the drawer by default.
    registry.get<ShiftService>().startShift(*reg().currentRegister.get(), *reg().posUser.get(), opening, "start ");
  }
  // Meets every step in the same order the guard checks them, so the guard reaches `Step::Page`.
  void everyStep() {
    signInAccount();
    selectBranch();
    selectRegister();
    signInStaff();
    unlock();
    openShift();
  }
};

using test::waitUntil;

TEST(AuthGuardTest, ShowsTheFirstUnmetStepInOrderAndThePageWhenAllAreMet) {
  Harness h;
  // Pushing "/shift-end" first makes `ShiftEndScreen` the page the guard shows once every step is
  // met.
  ASSERT_TRUE(h.navigator->push(QStringLiteral("/shift-end")));
  AuthGuard guard(h.context());
  using Step = AuthGuard::Step;
  EXPECT_EQ(guard.step(), Step::AdminSignIn);
  EXPECT_NE(qobject_cast<AdminSignInScreen*>(guard.stepScreen()), nullptr);
  // While a step is unmet, the guard shows that step's screen and holds no page.
  EXPECT_EQ(guard.page(), nullptr);
  struct Case {
    std::function<void()> meet;
    Step next;
  };
  // The order of the cases matters. Each lambda meets exactly one step and relies on the state
  // left by the ones before it, and the guard must move on to the next unmet step each time.
  const std::vector<Case> cases{
      {[&] { h.signInAccount(); }, Step::BranchList},   {[&] { h.selectBranch(); }, Step::RegisterSelection},
      {[&] { h.selectRegister(); }, Step::StaffSignIn}, {[&] { h.signInStaff(); }, Step::Passcode},
      {[&] { h.unlock(); }, Step::ShiftStart},          {[&] { h.openShift(); }, Step::Page}};
  for (const auto& c : cases) {
    c.meet();
    EXPECT_EQ(guard.step(), c.next);
  }
  EXPECT_EQ(guard.stepScreen(), nullptr);
  // A guarded pointer shows later whether this first page object is destroyed.
  QPointer<QWidget> page = guard.page();
  ASSERT_NE(qobject_cast<ShiftEndScreen*>(page), nullptr);

  // The lock comes in over the open page; the passcode brings the page back, built anew.
  test::seed(h.reg().locked).set(true);
  EXPECT_EQ(guard.step(), Step::Passcode);
  EXPECT_NE(qobject_cast<PasscodeScreen*>(guard.stepScreen()), nullptr);
  EXPECT_EQ(guard.page(), nullptr);
  h.unlock();
  EXPECT_EQ(guard.step(), Step::Page);
  EXPECT_NE(qobject_cast<ShiftEndScreen*>(guard.page()), nullptr);
  // The old page goes through a deferred delete. Delivering the posted DeferredDelete events makes
  // the `QPointer` null, which proves the page after unlocking is a new object and not the old one
  // shown again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(page.isNull());

  // An earlier step wins over a later one: releasing the register asks for it first.
  h.reg().setRegister();
  // This clears both the register and the staff sign-in. Two steps are now unmet, and the earlier
  // one, `RegisterSelection`, is reported.
  h.reg().removePosUser();
  EXPECT_EQ(guard.step(), Step::RegisterSelection);
  // The static check computes the same answer from the registry alone, without a guard widget.
  EXPECT_EQ(AuthGuard::firstUnmetStep(h.registry), Step::RegisterSelection);
}

// Activity at t0. At t0+14:59 the terminal stays open. A hover at that moment restarts the count:
// another 14:59 (29:58 in all) stays open, and one more second makes 15:00 since the hover and
// locks. It would have locked far earlier if the hover had not counted.
TEST(InactivityLock, FourteenFiftyNineStaysOpenFifteenLocksAndHoverCounts) {
  Harness h;
  h.everyStep();
  auto& reg = h.reg();
  reg.activityEvent();
  h.clock.advance(std::chrono::minutes(14) + std::chrono::seconds(59));
  reg.checkLock();
  EXPECT_FALSE(reg.locked.get());

  // A hover anywhere moves the last activity on.
  ActivityFilter filter([&reg] { reg.activityEvent(); });
  QWidget target;
  target.resize(200, 200);
  target.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
  // Installed only around the move, so no other event in the test counts as activity.
  qApp->installEventFilter(&filter);
  QTest::mouseMove(target.windowHandle(), QPoint(50, 50));  // no button pressed: a hover
  // Delivers the synthetic move to the filter before it is removed again.
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&filter);
  h.clock.advance(std::chrono::minutes(14) + std::chrono::seconds(59));
  reg.checkLock();
  EXPECT_FALSE(reg.locked.get());
  h.clock.advance(std::chrono::seconds(1));
  reg.checkLock();
  EXPECT_TRUE(reg.locked.get());
}

// The refusal message must appear without shifting the keypad. The "5" key's position in window
// coordinates is compared before and after.
TEST(PasscodeScreenTest, TheRefusalMessageDoesNotMoveTheKeypad) {
  Harness h;
  h.signInAccount();
  h.selectBranch();
  h.selectRegister();
  h.signInStaff();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* screen = new PasscodeScreen(h.context());
  layout->addWidget(screen);
  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy tried(screen, &PasscodeScreen::tried);
  const QPoint before = screen->key(QStringLiteral("5"))->mapTo(&window, QPoint(0, 0));
  // "1112" is not alice's passcode, so the fourth digit triggers a refused try.
  for (const char* d : {"1", "1", "1", "2"}) screen->press(QString::fromLatin1(d));
  ASSERT_TRUE(waitUntil([&] { return tried.count() == 1; }));
  ASSERT_EQ(screen->message(), QStringLiteral("Please check passcode."));
  // Lets any pending layout changes apply before the key is measured again.
  QCoreApplication::processEvents();
  EXPECT_EQ(screen->key(QStringLiteral("5"))->mapTo(&window, QPoint(0, 0)), before);
}

TEST(PasscodeScreenTest, FifthDigitIsIgnoredAndAFreshFourDigitsAreTriedAtOnce) {
  Harness h;
  h.signInAccount();
  h.selectBranch();
  h.selectRegister();
  h.signInStaff();
  PasscodeScreen screen(h.context());
  QSignalSpy tried(&screen, &PasscodeScreen::tried);
  // Backspace on an empty entry and enter with no digits leave the entry empty and try nothing.
  screen.press(QStringLiteral("⌫"));  // nothing to remove
  screen.press(QStringLiteral("⏎"));
  EXPECT_EQ(screen.entry(), QString());
  // Real mouse clicks on the keys. The fourth digit starts a try without enter being pressed.
  for (const char* d : {"1", "1", "1", "2"}) QTest::mouseClick(screen.key(QString::fromLatin1(d)), Qt::LeftButton);
  EXPECT_EQ(screen.filledMarks(), 4);
  ASSERT_TRUE(waitUntil([&] { return tried.count() == 1; }));
  EXPECT_EQ(screen.message(), QStringLiteral("Please check passcode."));
  // A refused passcode leaves the terminal locked.
  EXPECT_TRUE(h.reg().locked.get());

  // With four digits already held, a fifth is ignored. The entry stays "1112" and no second try
  // starts, even after events are processed.
  screen.press(QStringLiteral("5"));
  EXPECT_EQ(screen.entry(), QStringLiteral("1112"));
  QCoreApplication::processEvents();
  EXPECT_EQ(tried.count(), 1);

  // Backspace removes the last digit, but the refusal message remains.
  screen.press(QStringLiteral("⌫"));
  EXPECT_EQ(screen.entry(), QStringLiteral("111"));
  EXPECT_EQ(screen.message(), QStringLiteral("Please check passcode."));  // stays until the screen is left
  // Completing "1111" tries at once. The second try's argument is an empty message, and the
  // terminal unlocks.
  screen.press(QStringLiteral("1"));
  ASSERT_TRUE(waitUntil([&] { return tried.count() == 2; }));
  EXPECT_EQ(tried.at(1).at(0).toString(), QString());
  EXPECT_FALSE(h.reg().locked.get());
}

TEST(AdminSignInScreenTest, EmailRulesModesKeepTheirInputsAndTheEyeToggles) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Upper case, plus tags and multi-part domains are accepted. A domain without a dot, a missing
  // "@", a doubled "@" and an empty string are refused.
  for (const Case c :
       {Case{"owner@kelvora-demo.test", true}, Case{"OWNER@KELVORA-DEMO.TEST", true}, Case{"a.b+c@x.co.uk", true},
        Case{"owner@localhost", false}, Case{"owner.test", false}, Case{"owner@@x.test", false}, Case{"", false}}) {
    EXPECT_EQ(isValidEmail(c.text), c.valid) << c.text;
  }

  Harness h;
  AdminSignInScreen screen(h.context());
  EXPECT_TRUE(screen.isEmailMode());
  EXPECT_TRUE(screen.emailButton()->isHighlighted());
  QTest::keyClicks(screen.emailField()->lineEdit(), QStringLiteral("not-an-address"));
  // One tap with an invalid address and an empty password marks both fields at once.
  QTest::mouseClick(screen.signInButton(), Qt::LeftButton);
  EXPECT_EQ(screen.emailField()->errorText(), QStringLiteral("Valid Email Address Required"));
  EXPECT_EQ(screen.passwordField()->errorText(), QStringLiteral("Required"));

  // Switching between email and phone modes keeps each field's own text. The email text typed
  // earlier is still there after switching back.
  QTest::mouseClick(screen.phoneButton(), Qt::LeftButton);
  EXPECT_FALSE(screen.isEmailMode());
  EXPECT_TRUE(screen.phoneButton()->isHighlighted());
  QTest::keyClicks(screen.phoneField()->lineEdit(), QStringLiteral("5550100100"));
  QTest::mouseClick(screen.emailButton(), Qt::LeftButton);
  EXPECT_EQ(screen.emailField()->text(), QStringLiteral("not-an-address"));
  EXPECT_EQ(screen.phoneField()->text(), QStringLiteral("5550100100"));

  // The password starts obscured, and its eye toggle must exist before it can be clicked to reveal
  // the text.
  EXPECT_TRUE(screen.passwordField()->isObscured());
  ASSERT_NE(screen.passwordField()->visibilityToggle(), nullptr);
  QTest::mouseClick(screen.passwordField()->visibilityToggle(), Qt::LeftButton);
  EXPECT_FALSE(screen.passwordField()->isObscured());
}

TEST(StaffSignInScreenTest, ShortUserNameIsRefusedByTheFormAndAWrongPasswordByTheService) {
  Harness h;
  h.signInAccount();
  h.selectBranch();
  h.selectRegister();
  StaffSignInScreen screen(h.context());
  QSignalSpy finished(&screen, &StaffSignInScreen::signInFinished);
  // "al" is one character short of the three required, so the form refuses it before the service
  // is asked. That is why `signInFinished` is never emitted.
  QTest::keyClicks(screen.userNameField()->lineEdit(), QStringLiteral("al"));
  QTest::keyClicks(screen.passwordField()->lineEdit(), QStringLiteral("alice123"));
  QTest::mouseClick(screen.signInButton(), Qt::LeftButton);
  EXPECT_EQ(screen.userNameField()->errorText(), QStringLiteral("Minimum 3 chars required"));
  QCoreApplication::processEvents();
  EXPECT_EQ(finished.count(), 0);

  // `keyClicks` appends to the field, so "al" + "ice" gives "alice".
  QTest::keyClicks(screen.userNameField()->lineEdit(), QStringLiteral("ice"));  // "alice"
  // The name is now valid but the password is wrong. The service refuses it: the signal carries
  // false and no staff member is stored.
  screen.passwordField()->setText(QStringLiteral("alice12"));
  QTest::mouseClick(screen.signInButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_FALSE(h.reg().posUser.get());

  screen.passwordField()->setText(QStringLiteral("alice123"));
  QTest::mouseClick(screen.signInButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
  EXPECT_TRUE(finished.at(1).at(0).toBool());
  ASSERT_TRUE(h.reg().posUser.get());
  // A successful staff sign-in stores the staff member but leaves the terminal locked, so the
  // passcode step still follows.
  EXPECT_TRUE(h.reg().locked.get());
}

TEST(StaffSignIn, SameUserNameWithDifferentPasswordsSignsEachInFirstWinsOnEqualPasswords) {
  Harness h;
  h.signInAccount();
  h.selectBranch();
  // Three records share the name "sam". Only the first has no explicit id; the test expects
  // "s-sam" for it. The first and third share the password "pass-one".
  auto first = staffMap("sam", "pass-one", "1111");
  auto second = staffMap("sam", "pass-two", "2222", "s-second");
  auto third = staffMap("sam", "pass-one", "3333", "s-third");
  h.reg().saveRegister(makeRegister(json::array{first, second, third}));
  struct Case {
    const char* user;
    const char* password;
    const char* id;  // null: refused
  };
  // "pass-two" matches only the second record. "pass-one" matches the first and third, and the
  // first wins. The name match is case-sensitive and does not trim: "Sam" and "sam " are refused,
  // as is an unknown password.
  for (const Case c :
       {Case{"sam", "pass-two", "s-second"}, Case{"sam", "pass-one", "s-sam"}, Case{"Sam", "pass-one", nullptr},
        Case{"sam ", "pass-one", nullptr}, Case{"sam", "pass-three", nullptr}}) {
    // Cleared before every case so a staff member signed in by an earlier case cannot satisfy the
    // check.
    h.reg().removePosUser();
    // The password comes first, then the user name. The result is awaited through the returned
    // future.
    auto f = h.reg().posUserSignIn(c.password, c.user);
    ASSERT_TRUE(waitUntil([&] { return f.isFinished(); }));
    EXPECT_EQ(f.result(), c.id != nullptr) << c.user << " " << c.password;
    if (c.id) {
      EXPECT_EQ(h.reg().posUser.get()->id, c.id);
    }
  }
}

TEST(ShiftStartScreenTest, StartsWithNotesAndShowsAnOpenShiftInsteadOfReplacingIt) {
  Harness h;
  h.signInAccount();
  h.selectBranch();
  h.selectRegister();
  h.signInStaff();
  h.unlock();
  ShiftStartScreen screen(h.context());
  EXPECT_FALSE(screen.showsOpenShift());
  // Money with at most two decimals: the point is kept ("1.50" is not 150), letters and a third decimal are not.
  QTest::keyClicks(screen.openingBalanceField()->lineEdit(), QStringLiteral("1a50.505"));
  EXPECT_EQ(screen.openingBalanceField()->text(), QStringLiteral("150.50"));
  // No notes are typed. The stored notes are a single space, and the opening user is the staff
  // member's display name.
  QTest::mouseClick(screen.continueButton(), Qt::LeftButton);
  const auto shift = h.registry.get<ShiftService>().shift.get();
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->openingCash, 150.5);
  EXPECT_EQ(shift->shiftOpenNotes, " ");
  EXPECT_EQ(shift->openUser, "Alice Martin");
  EXPECT_TRUE(screen.showsOpenShift());
  EXPECT_TRUE(screen.openShiftText().contains(QStringLiteral("Alice Martin")));
  EXPECT_TRUE(screen.openShiftText().contains(QStringLiteral("150.50")));

  // Opened again by its route: the open shift is shown, never replaced.
  ShiftStartScreen again(h.context());
  EXPECT_TRUE(again.showsOpenShift());
  EXPECT_EQ(h.registry.get<ShiftService>().shift.get(), shift);
}

TEST(ShiftEndScreenTest, ExcessDecidesTheCardColourAndTheButtonAndTheInputsTakeTwoDecimals) {
  Harness h;
  h.everyStep();
  ShiftEndScreen screen(h.context());
  // No orders yet, so the expected closing cash equals the opening 100.
  EXPECT_EQ(screen.value(QStringLiteral("Active Receipts")), QStringLiteral("0"));
  EXPECT_EQ(screen.value(QStringLiteral("Grand Total")), QStringLiteral("0.00"));
  EXPECT_EQ(screen.value(QStringLiteral("Expected Closing Cash")), QStringLiteral("100.00"));
  EXPECT_EQ(screen.value(QStringLiteral("Closed User")), QStringLiteral("Alice Martin"));
  EXPECT_EQ(screen.cashOutField()->text(), QStringLiteral("0"));

  // The third decimal and the letter are dropped, leaving 99.99. The excess is 99.99 − 100 =
  // −0.01. A negative excess keeps the end button inactive and gives the first card colour, and a
  // tap starts no end.
  QTest::keyClicks(screen.actualClosingCashField()->lineEdit(), QStringLiteral("99.999x"));
  EXPECT_EQ(screen.actualClosingCashField()->text(), QStringLiteral("99.99"));
  EXPECT_EQ(screen.value(QStringLiteral("Excess")), QStringLiteral("-0.01"));
  EXPECT_FALSE(screen.endShiftActive());
  EXPECT_EQ(screen.excessColor(), QColor(0xEF, 0x9A, 0x9A));
  QTest::mouseClick(screen.endShiftButton(), Qt::LeftButton);
  EXPECT_FALSE(screen.ending());

  screen.actualClosingCashField()->lineEdit()->clear();
  // `keyClicks` appends, so the field is cleared first. At 100 the excess is 0.00, the button
  // becomes active and the card takes the other colour.
  QTest::keyClicks(screen.actualClosingCashField()->lineEdit(), QStringLiteral("100"));
  EXPECT_EQ(screen.value(QStringLiteral("Excess")), QStringLiteral("0.00"));
  EXPECT_TRUE(screen.endShiftActive());
  EXPECT_EQ(screen.excessColor(), QColor(0xA5, 0xD6, 0xA7));

  // The back office cannot be reached: the shift stays open and the staff member signed in.
  QSignalSpy finished(&screen, &ShiftEndScreen::endFinished);
  // The harness's back office is unreachable, so the end reports false and the shift, staff member
  // and register all remain.
  QTest::mouseClick(screen.endShiftButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_TRUE(h.registry.get<ShiftService>().shift.get());
  EXPECT_TRUE(h.reg().posUser.get());
  EXPECT_TRUE(h.reg().currentRegister.get());
}

// The shift's paid orders that cannot be read are said, and the shift is neither ended nor printed as
// if it had none; once they read again the totals count them.
TEST(ShiftEndScreenTest, PaidOrdersThatCannotBeReadAreSaidAndStopTheEndAndThePrint) {
  Harness h;
  h.everyStep();
  auto& orders = h.registry.get<OrderService>();
  // A paid take-out order on the open shift. Flushing writes it to the store's file before the
  // lists are hidden.
  orders.addOrder(
      PosOrderModel::createWithWholeTable("S1", OrderType::TAKE_OUT, h.clock.now()).copyWith({.isPaid = true}));
  ASSERT_TRUE(h.store->flush());
  // Hides the stored lists in that file so the shift's orders cannot be read. The test stops if
  // hiding fails.
  test::HiddenLists hidden(h.store->file());
  ASSERT_TRUE(hidden.hidden()) << hidden.error();

  QWidget window;
  auto* screen = new ShiftEndScreen(h.context(), &window);
  window.show();
  // The screen reports a non-empty problem text instead of totals that would leave the order out.
  EXPECT_FALSE(screen->ordersProblem().isEmpty());
  QTest::keyClicks(screen->actualClosingCashField()->lineEdit(), QStringLiteral("100"));
  EXPECT_FALSE(screen->endShiftActive());
  QSignalSpy finished(screen, &ShiftEndScreen::endFinished);
  // Both END SHIFT and PRINT show the problem text in a toast. Each toast is deleted so the next
  // button's toast is the one checked.
  for (CustomButton* button : {screen->endShiftButton(), screen->printButton()}) {
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(Toast::current(&window), nullptr);
    EXPECT_EQ(Toast::current(&window)->text(), screen->ordersProblem());
    delete Toast::current(&window);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(finished.count(), 0);
  EXPECT_FALSE(screen->ending());
  EXPECT_TRUE(h.registry.get<ShiftService>().shift.get());

  ASSERT_TRUE(hidden.giveBack()) << hidden.error();
  // The field now reads "1000". This keystroke makes the screen recompute, and with the lists
  // readable again the paid order counts as one receipt.
  QTest::keyClicks(screen->actualClosingCashField()->lineEdit(), QStringLiteral("0"));
  EXPECT_TRUE(screen->ordersProblem().isEmpty());
  EXPECT_EQ(screen->value(QStringLiteral("Active Receipts")), QStringLiteral("1"));
  EXPECT_TRUE(screen->endShiftActive());
}

// A back office that takes the connection and never answers.
struct SilentBackoffice {
  QTcpServer server;
  QList<QTcpSocket*> held;
  SilentBackoffice() {
    // Listens on any free local port. `apiUrl` reads the chosen port back.
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      // Drains every connection pending at this signal.
      while (QTcpSocket* s = server.nextPendingConnection()) {
        held.push_back(s);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
          // `peek` reads without consuming. The `contains` check counts a connection at most once,
          // however often `readyRead` fires for it.
          if (s->peek(200).contains("add_many_order_pos") && !uploads.contains(s)) uploads.push_back(s);
        });
      }
    });
  }
  QList<QTcpSocket*> uploads;  // connections that asked to upload the orders
  std::string apiUrl() const { return "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/api"; }
};

TEST(ShiftEndScreenTest, EndShiftIsBusyWhileTheBackOfficeIsSilentIgnoresRepeatsAndSaysWhyItFailed) {
  Harness h;
  h.everyStep();
  SilentBackoffice silent;
  ASSERT_TRUE(silent.server.isListening());
  // From here on, requests go to the silent server instead of the unreachable default.
  h.api->setBaseUrl(silent.apiUrl());
  h.api->setTimeout(std::chrono::milliseconds(300));  // the request time-out, so the test need not wait 30 s
  QWidget window;
  auto* screen = new ShiftEndScreen(h.context(), &window);
  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::keyClicks(screen->actualClosingCashField()->lineEdit(), QStringLiteral("100"));
  ASSERT_TRUE(screen->endShiftActive());

  QSignalSpy finished(screen, &ShiftEndScreen::endFinished);
  QTest::mouseClick(screen->endShiftButton(), Qt::LeftButton);
  EXPECT_TRUE(screen->endShiftButton()->isBusy());
  // Waiting until the upload reaches the server makes the next three taps land while that end is
  // in flight.
  ASSERT_TRUE(waitUntil([&] { return silent.uploads.size() == 1; }));
  for (int i = 0; i < 3; ++i) QTest::mouseClick(screen->endShiftButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  QCoreApplication::processEvents();
  // Exactly one upload connection arrived, so the three taps made while busy started no new
  // request.
  EXPECT_EQ(silent.uploads.size(), 1);  // the repeated taps started nothing
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_FALSE(screen->endShiftButton()->isBusy());
  const QString expected =
      QStringLiteral("The back office cannot be reached: the shift stays open. Check the network and try again.");
  // The same failure text is kept on the screen and shown in the toast.
  EXPECT_EQ(screen->lastFailure(), expected);
  ASSERT_NE(Toast::current(&window), nullptr);
  EXPECT_EQ(Toast::current(&window)->text(), expected);
  // The previous state is kept: the shift, the staff member and what was typed.
  EXPECT_TRUE(h.registry.get<ShiftService>().shift.get());
  EXPECT_TRUE(h.reg().posUser.get());
  EXPECT_EQ(screen->actualClosingCashField()->text(), QStringLiteral("100"));

  // The page is rebuilt (after the lock) while a second end is on its way: the new page is busy, takes no
  // other figures, and says how that end went.
  h.api->setTimeout(std::chrono::milliseconds(1500));  // long enough to rebuild the page meanwhile
  // A second end starts and waits until its upload reaches the server.
  QTest::mouseClick(screen->endShiftButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return silent.uploads.size() == 2; }));
  // Deleting the screen does not cancel the end. The rebuilt screen picks up the end still in
  // flight: it shows busy and keeps the cash field disabled until it receives `endFinished`.
  delete screen;
  auto* rebuilt = new ShiftEndScreen(h.context(), &window);
  rebuilt->show();
  QSignalSpy rebuiltFinished(rebuilt, &ShiftEndScreen::endFinished);
  EXPECT_TRUE(rebuilt->endShiftButton()->isBusy());
  EXPECT_FALSE(rebuilt->actualClosingCashField()->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return rebuiltFinished.count() == 1; }));
  EXPECT_FALSE(rebuiltFinished.at(0).at(0).toBool());
  EXPECT_FALSE(rebuilt->endShiftButton()->isBusy());
  EXPECT_TRUE(rebuilt->actualClosingCashField()->isEnabled());
  EXPECT_EQ(rebuilt->lastFailure(), expected);
}

TEST(ShiftEndScreenTest, ClosedUserShowsTheStaffMemberWhoSignsInAfterTheScreenWasBuilt) {
  Harness h;
  h.everyStep();
  // After this, `posUser` is empty but the shift remains, so "Closed User" starts blank.
  h.reg().removePosUser();  // as after a restart: the shift is kept, the staff sign-in is not
  ShiftEndScreen screen(h.context());
  EXPECT_EQ(screen.value(QStringLiteral("Closed User")), QString());
  h.signInStaff();
  // The screen built earlier follows the later sign-in without being rebuilt.
  EXPECT_EQ(screen.value(QStringLiteral("Closed User")), QStringLiteral("Alice Martin"));
}

TEST(ShiftEndScreenTest, EndShiftLooksInactiveSaysWhatIsMissingAndPrintHasItsIcon) {
  Harness h;
  h.everyStep();
  QWidget window;
  auto* screen = new ShiftEndScreen(h.context(), &window);
  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // PRINT carries an icon.
  EXPECT_FALSE(screen->printButton()->buttonIcon().isNull());

  // Nothing counted yet: the button looks inactive, unlike PRINT, and a tap marks the missing field.
  ASSERT_FALSE(screen->endShiftActive());
  // With nothing counted, END SHIFT looks inactive and its card colour differs from PRINT's. A tap
  // marks the field "Required" and starts no end.
  EXPECT_TRUE(screen->endShiftButton()->isInactive());
  EXPECT_NE(screen->endShiftButton()->cardColor(), screen->printButton()->cardColor());
  QTest::mouseClick(screen->endShiftButton(), Qt::LeftButton);
  EXPECT_EQ(screen->actualClosingCashField()->errorText(), QStringLiteral("Required"));
  EXPECT_FALSE(screen->ending());

  // Counted but short: the tap says by how much.
  QTest::keyClicks(screen->actualClosingCashField()->lineEdit(), QStringLiteral("99.5"));
  QTest::mouseClick(screen->endShiftButton(), Qt::LeftButton);
  ASSERT_NE(Toast::current(&window), nullptr);
  EXPECT_TRUE(Toast::current(&window)->text().contains(QStringLiteral("0.50")))
      << Toast::current(&window)->text().toStdString();
  EXPECT_FALSE(screen->ending());

  // Cleared first because `keyClicks` appends. At 100 the button no longer looks inactive.
  screen->actualClosingCashField()->lineEdit()->clear();
  QTest::keyClicks(screen->actualClosingCashField()->lineEdit(), QStringLiteral("100"));
  EXPECT_FALSE(screen->endShiftButton()->isInactive());
}

TEST(ShiftScreensTest, LongDateTimesBreakOnlyBetweenTheDateAndTheTime) {
  Harness h;
  h.everyStep();
  ShiftEndScreen end(h.context());
  ShiftStartScreen start(h.context());
  const QStringList texts{end.value(QStringLiteral("Start Time")), end.value(QStringLiteral("End Time")),
                          start.openShiftText().section(QLatin1Char('\n'), 1, 1).mid(QStringLiteral("Since ").size())};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    // Ordinary spaces are where a label may wrap: exactly one, between "December 15, 2026" and "8:00:00 AM".
    const QStringList parts = text.split(QLatin1Char(' '));
    // Exactly two parts means any other space inside the date or time is not an ordinary space.
    // The date part holds the year, and the time part holds a colon and ends in AM or PM.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].contains(QStringLiteral("2026")));
    EXPECT_TRUE(parts[1].contains(QLatin1Char(':')));
    EXPECT_TRUE(parts[1].endsWith(QStringLiteral("AM")) || parts[1].endsWith(QStringLiteral("PM")));
  }
}

TEST(AdminSignInScreenTest, UnreachableBackOfficeShowsBusyThenSaysSoAndKeepsTheForm) {
  Harness h;
  QWidget window;
  auto* screen = new AdminSignInScreen(h.context(), &window);
  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::keyClicks(screen->emailField()->lineEdit(), QStringLiteral("owner@kelvora-demo.test"));
  QTest::keyClicks(screen->passwordField()->lineEdit(), QStringLiteral("Bistro#2024"));
  QSignalSpy finished(screen, &AdminSignInScreen::signInFinished);
  QTest::mouseClick(screen->signInButton(), Qt::LeftButton);
  // The sign-in button turns busy at the tap and stays so until the unreachable back office fails.
  EXPECT_TRUE(screen->signInButton()->isBusy());
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_FALSE(screen->signInButton()->isBusy());
  ASSERT_NE(Toast::current(&window), nullptr);
  EXPECT_TRUE(Toast::current(&window)->text().startsWith(QStringLiteral("The back office cannot be reached")));
  // The typed address survives the failure, and no account is stored.
  EXPECT_EQ(screen->emailField()->text(), QStringLiteral("owner@kelvora-demo.test"));
  EXPECT_FALSE(h.registry.get<AdminService>().admin.get());
}

TEST(StaffSignInScreenTest, SignInIsBusyWhileThePasswordsAreChecked) {
  Harness h;
  h.signInAccount();
  h.selectBranch();
  h.selectRegister();
  StaffSignInScreen screen(h.context());
  QSignalSpy finished(&screen, &StaffSignInScreen::signInFinished);
  QSignalSpy busy(screen.signInButton(), &CustomButton::busyChanged);
  QTest::keyClicks(screen.userNameField()->lineEdit(), QStringLiteral("alice"));
  QTest::keyClicks(screen.passwordField()->lineEdit(), QStringLiteral("wrong-one"));
  QTest::mouseClick(screen.signInButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  // Busy from the tap until the check answered (the check may answer at once on a fast machine).
  ASSERT_EQ(busy.count(), 2);
  EXPECT_TRUE(busy.at(0).at(0).toBool());
  EXPECT_FALSE(busy.at(1).at(0).toBool());
  EXPECT_FALSE(screen.signInButton()->isBusy());
}

TEST(SignInListsTest, AFailedFetchSaysSoAndTryAgainFetchesAgain) {
  Harness h;
  h.signInAccount();
  {
    // Scoped, so the branch list screen is destroyed before the register screen is built.
    BranchListScreen screen(h.context());
    QSignalSpy fetched(&screen, &BranchListScreen::fetched);
    // Loading shows at once, then the failed fetch shows `kFetchFailed` with a visible retry
    // button.
    EXPECT_EQ(screen.fetchStatus()->message(), FetchStatus::kLoading);
    ASSERT_TRUE(waitUntil([&] { return fetched.count() == 1; }));
    EXPECT_EQ(screen.fetchStatus()->message(), BranchListScreen::kFetchFailed);
    EXPECT_FALSE(screen.fetchStatus()->retryButton()->isHidden());
    // A retry shows loading again and fetches again, which the second `fetched` emission confirms.
    QTest::mouseClick(screen.fetchStatus()->retryButton(), Qt::LeftButton);
    EXPECT_EQ(screen.fetchStatus()->message(), FetchStatus::kLoading);
    ASSERT_TRUE(waitUntil([&] { return fetched.count() == 2; }));
    EXPECT_EQ(screen.fetchStatus()->message(), BranchListScreen::kFetchFailed);
  }
  // A branch is chosen before the register list is built, following the guard's order of steps.
  h.selectBranch();
  RegisterSelectionScreen screen(h.context());
  QSignalSpy loaded(&screen, &RegisterSelectionScreen::loaded);
  ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
  EXPECT_EQ(screen.fetchStatus()->message(), RegisterSelectionScreen::kFetchFailed);
  // A failed fetch leaves no register cards, and the retry loads once more.
  EXPECT_EQ(screen.cardCount(), 0);
  QTest::mouseClick(screen.fetchStatus()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return loaded.count() == 2; }));
}

}  // namespace
}  // namespace kelvora
