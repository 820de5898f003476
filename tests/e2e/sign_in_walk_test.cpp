/*
 * Drives the terminal's sign-in gate end to end on its real screens, against a back-office server
 * from the test harness: account sign-in, branch, register, staff credentials and passcode, then
 * opening and ending a shift. Each step waits until AuthGuard::step() changes, then casts
 * stepScreen() or page() to the expected screen before typing or clicking on it. The shared staff
 * helpers take the staff and passcode steps. After the shift ends, the test opens the server's
 * SQLite database directly to check the shift document it stored.
 */
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "common/harness.h"
#include "e2e/staff_sign_in.h"
#include "services/new_branch_service.h"
#include "services/shift_service.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/toast.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/shell/app.h"
#include "ui/shell/navigator.h"

namespace kelvora {
namespace {

using test::waitUntil;

class SignInWalk : public test::BackofficeTest {};

// The demo account signs in through the real screens, picks branch, register and staff, unlocks,
// opens a shift and ends it; the stand-in then holds the shift summary.
TEST_F(SignInWalk, FromAccountSignInToAnEndedShift) {
  // The app builds the services itself, on the harness's store, clock and client.
  test::TestTerminal t(test::TerminalOptions{.apiUrl = server().apiUrl(), .services = false});
  auto& store = t.store;
  // Passing no initial route leaves the gate to choose its first step, which is asserted below to
  // be account sign-in.
  App app(*store, t.clock, *t.api, AppOptions{.windowed = true, .initialRoute = {}});
  QSignalSpy ready(&app, &App::ready);
  app.start();
  ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
  // Lives to the end of the test, so confirmation alerts raised along the way, such as the one for
  // ending the shift, are answered yes rather than waiting for a click.
  ConfirmationAlert::ScopedAutoAnswer yes(true);

  AuthGuard* guard = &app.gate();
  using Step = AuthGuard::Step;
  ASSERT_EQ(guard->step(), Step::AdminSignIn);

  auto* admin = qobject_cast<AdminSignInScreen*>(guard->stepScreen());
  ASSERT_NE(admin, nullptr);
  // The address is typed with surrounding spaces and capitals, yet the gate must still reach the
  // branch list, so account sign-in has to accept it in that form.
  QTest::keyClicks(admin->emailField()->lineEdit(), QStringLiteral(" OWNER@kelvora-demo.test "));
  QTest::keyClicks(admin->passwordField()->lineEdit(), QStringLiteral("Bistro#2024"));
  QTest::mouseClick(admin->signInButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::BranchList; }));

  auto* branches = qobject_cast<BranchListScreen*>(guard->stepScreen());
  ASSERT_NE(branches, nullptr);
  auto& branchService = app.registry().get<NewBranchService>();
  ASSERT_TRUE(waitUntil([&] { return branches->cardCount() == 2; }));
  // The card order is not assumed: with two cards, index 0 is used if it holds the central branch,
  // otherwise index 1.
  int central = branchService.branches[0].id == "branch-central" ? 0 : 1;
  branches->tapCard(central);
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::RegisterSelection; }));

  auto* registers = qobject_cast<RegisterSelectionScreen*>(guard->stepScreen());
  ASSERT_NE(registers, nullptr);
  ASSERT_TRUE(waitUntil([&] { return registers->cardCount() > 0; }));
  registers->tapCard(0);
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::StaffSignIn; }));

  ASSERT_NO_FATAL_FAILURE(test::signInStaff(*guard, QStringLiteral("alice"), QStringLiteral("alice123")));
  ASSERT_NO_FATAL_FAILURE(test::enterPasscode(*guard, QStringLiteral("1111")));
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::ShiftStart; }));

  auto* start = qobject_cast<ShiftStartScreen*>(guard->stepScreen());
  ASSERT_NE(start, nullptr);
  QTest::keyClicks(start->openingBalanceField()->lineEdit(), QStringLiteral("100"));
  QTest::mouseClick(start->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::Page; }));
  // The shift is taken while it is still open, because its local id is searched for in the
  // server's record after it has been ended.
  const auto shift = app.registry().get<ShiftService>().shift.get();
  ASSERT_TRUE(shift);

  ASSERT_TRUE(app.navigator().push(QStringLiteral("/shift-end")));
  AuthGuard* endGuard = guard;
  ASSERT_EQ(endGuard->step(), Step::Page);
  auto* end = qobject_cast<ShiftEndScreen*>(endGuard->page());
  ASSERT_NE(end, nullptr);
  QTest::keyClicks(end->actualClosingCashField()->lineEdit(), QStringLiteral("100"));
  ASSERT_TRUE(end->endShiftActive());
  QTest::mouseClick(end->endShiftButton(), Qt::LeftButton);
  // Ending a shift sends the gate back to register selection, and the staff user is then cleared.
  ASSERT_TRUE(waitUntil([&] { return endGuard->step() == Step::RegisterSelection; }));
  ASSERT_NE(Toast::current(), nullptr);
  EXPECT_EQ(Toast::current()->text(), ShiftEndScreen::kEnded);
  EXPECT_FALSE(app.registry().get<RegisterService>().posUser.get());

  // The stand-in holds the summary of this shift.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(server().folder().file("backoffice.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // Only the first shift row is read, so the walk expects that row to be the one for this shift.
  sqlite3_prepare_v2(db, "SELECT body FROM documents WHERE kind = 'shift'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  const std::string body(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  EXPECT_NE(body.find(shift->localId), std::string::npos);
  EXPECT_NE(body.find("\"closed_user\":\"Alice Martin\""), std::string::npos);
  EXPECT_NE(body.find("\"actual_closing_cash\":100"), std::string::npos);
  // Writes out whatever the terminal's store still holds before the app and harness are torn down.
  store->flush();
}

}  // namespace
}  // namespace kelvora
