// From the home page of the demo restaurant into a new dine-in, take-out and delivery order, through the
// real screens.
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "common/temp_dir.h"
#include "core/auth/secret_hash.h"
#include "core/clock.h"
#include "e2e/staff_sign_in.h"
#include "net/api_manager.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/table_service.h"
#include "store/record_store.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/billing/billing_screen.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/order_section.h"
#include "ui/screens/order_place/table_dialogs.h"
#include "ui/screens/order_place/tile_view.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/shell/app.h"
#include "ui/shell/navigator.h"

namespace kelvora {
namespace {

using test::waitUntil;

// Clicks the centre of the row's rectangle within the view's viewport, as a tap on that tile would
// land.
void tapTile(TileView* view, int row) {
  const QRect r = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

class HomeWalk : public test::BackofficeTest {};

// Signs in through every step of the gate, lays out one group of tables, then opens one order of
// each type; the bill numbers show that each new order takes the next number.
TEST_F(HomeWalk, FromTheHomePageIntoNewDineInTakeOutAndDeliveryOrders) {
  // The lowest hash cost keeps password checks fast, and a zero transition makes dialogs open at
  // once, so AppDialog::topmost finds them without waiting.
  setSecretHashCost(SecretHashCost::Minimum);
  AppDialog::setTransitionDuration(0);
  test::TempDir dir;
  auto store = std::move(*RecordStore::open(dir.path() / "records.db"));
  ManualClock clock;
  ApiManager api(server().apiUrl());
  api.setLogSink([](const std::string&) {});
  App app(*store, clock, api, AppOptions{.windowed = true, .initialRoute = {}});
  QSignalSpy ready(&app, &App::ready);
  app.start();
  // ready may already have fired inside start(), so the count is checked before waiting up to ten
  // seconds.
  ASSERT_TRUE(ready.count() == 1 || ready.wait(10'000));
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  AuthGuard* guard = &app.gate();
  using Step = AuthGuard::Step;

  // The demo account, branch, register and manager, as a person signs in.
  auto* admin = qobject_cast<AdminSignInScreen*>(guard->stepScreen());
  ASSERT_NE(admin, nullptr);
  QTest::keyClicks(admin->emailField()->lineEdit(), QStringLiteral("owner@kelvora-demo.test"));
  QTest::keyClicks(admin->passwordField()->lineEdit(), QStringLiteral("Bistro#2024"));
  QTest::mouseClick(admin->signInButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::BranchList; }));
  auto* branches = qobject_cast<BranchListScreen*>(guard->stepScreen());
  // The demo server has two branches whose order in the list is not fixed, so the card is chosen
  // by the branch id.
  ASSERT_TRUE(waitUntil([&] { return branches->cardCount() == 2; }));
  const auto& list = app.registry().get<NewBranchService>().branches;
  branches->tapCard(list[0].id == "branch-central" ? 0 : 1);
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::RegisterSelection; }));
  auto* registers = qobject_cast<RegisterSelectionScreen*>(guard->stepScreen());
  ASSERT_TRUE(waitUntil([&] { return registers->cardCount() > 0; }));
  registers->tapCard(0);
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::StaffSignIn; }));
  // ASSERT_NO_FATAL_FAILURE stops this test as well when an assertion inside the helper fails.
  ASSERT_NO_FATAL_FAILURE(test::signInStaff(*guard, QStringLiteral("alice"), QStringLiteral("alice123")));
  ASSERT_NO_FATAL_FAILURE(test::enterPasscode(*guard, QStringLiteral("1111")));
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::ShiftStart; }));
  auto* start = qobject_cast<ShiftStartScreen*>(guard->stepScreen());
  QTest::keyClicks(start->openingBalanceField()->lineEdit(), QStringLiteral("100"));
  QTest::mouseClick(start->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return guard->step() == Step::Page; }));

  // The home page first; the manager lays out a group of four tables.
  Navigator& nav = app.navigator();
  auto* home = qobject_cast<OrderPlaceScreen*>(guard->page());
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->tableGroupButton()->isVisible());
  // Saving a group named Ground Floor with a count of 4 adds one card to the dine-in section.
  QTest::mouseClick(home->tableGroupButton(), Qt::LeftButton);
  auto* dialog = AppDialog::topmost(home);
  ASSERT_NE(dialog, nullptr);
  auto* addGroup = qobject_cast<AddTableGroup*>(dialog->content());
  ASSERT_NE(addGroup, nullptr);
  QTest::keyClicks(addGroup->nameField()->lineEdit(), QStringLiteral("Ground Floor"));
  QTest::keyClicks(addGroup->countField()->lineEdit(), QStringLiteral("4"));
  QTest::mouseClick(addGroup->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return home->dineIn()->cards().size() == 1; }));

  // Dine in: a free table opens the billing page with a new order seated there.
  tapTile(home->dineIn()->cards()[0]->view(), 2);
  ASSERT_EQ(nav.currentRoute(), "/billing");
  auto& orders = app.registry().get<OrderService>();
  // Tapping a free table creates the order straight away, before anything is added to it.
  ASSERT_EQ(orders.orderList.size(), 1u);
  const auto dineIn = orders.orderList[0];
  EXPECT_EQ(dineIn.orderType, OrderType::DINE_IN);
  auto* billing = qobject_cast<BillingScreen*>(guard->page());
  ASSERT_NE(billing, nullptr);
  EXPECT_EQ(billing->state().localId(), dineIn.localId);
  const auto place = app.registry().get<TableService>().tableByOrderId(dineIn.localId);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->table.name, "3");
  nav.back();

  // Take out and delivery: the new-order tile of each section.
  for (OrderType type : {OrderType::TAKE_OUT, OrderType::DELIVERY}) {
    // The home page is read from the guard again after each return instead of reusing the earlier
    // pointer.
    home = qobject_cast<OrderPlaceScreen*>(guard->page());
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->typeButton(type), Qt::LeftButton);
    auto* section = home->section(type);
    ASSERT_EQ(home->currentSection(), section);
    // Lets pending events run so the newly shown section lays out its view before a tile rectangle
    // is read.
    QCoreApplication::processEvents();
    // Tile 0 of the take-out and delivery sections is the new-order tile.
    tapTile(section->view(), 0);
    ASSERT_EQ(nav.currentRoute(), "/billing");
    // A new order is appended, so the last entry is the one just made.
    const auto& made = orders.orderList[orders.orderList.size() - 1];
    EXPECT_EQ(made.orderType, type);
    auto* opened = qobject_cast<BillingScreen*>(guard->page());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->state().localId(), made.localId);
    nav.back();
    home = qobject_cast<OrderPlaceScreen*>(guard->page());
    // Each section counts only orders of its own type, so both show one order.
    EXPECT_EQ(home->section(type)->orderCount(), 1);
  }
  EXPECT_EQ(orders.orderList.size(), 3u);
  // Bill numbers follow creation order: dine-in S1, take-out S2, delivery S3.
  EXPECT_EQ(orders.orderList[0].countId, "S1");
  EXPECT_EQ(orders.orderList[2].countId, "S3");
  // Writes pending records out before the store and the temporary folder are destroyed.
  store->flush();
}

}  // namespace
}  // namespace kelvora
