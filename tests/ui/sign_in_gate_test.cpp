// The window's one sign-in gate: pages that a step hides are destroyed with their dialogs and built anew,
// the stored sign-in state is awaited behind a splash, and pages not built yet lead on to the built ones.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "common/temp_dir.h"
#include "core/auth/secret_hash.h"
#include "core/clock.h"
#include "core/date_time.h"
#include "services/admin_service.h"
#include "services/new_branch_service.h"
#include "services/shift_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"
#include "ui/shell/start_splash.h"

namespace kelvora {
namespace {

using fixtures::staffMap;

// A page that asks before it acts, and says which argument it was built with.
class AskingPage : public QWidget {
 public:
  AskingPage(const RouteArgument& argument, int& actions)
      : argument_(QString::fromStdString(orderIdOf(argument).value_or(""))), actions_(actions) {}
  void ask() {
    confirmationAlert(this, QStringLiteral("Do you went to delete this order?"), [this] { ++actions_; });
  }
  QString argument() const { return argument_; }

 private:
  QString argument_;
  int& actions_;
};

std::vector<RouteEntry> routesWithAskingPage(int& actions) {
  auto routes = getPages();
  routes.push_back({QStringLiteral("/ask"), QStringLiteral("AskingPage"), QStringLiteral("Ask"),
                    [&actions](PageContext&, const RouteArgument& argument) -> QWidget* {
                      return new AskingPage(argument, actions);
                    }});
  return routes;
}

// The services of a terminal whose back office cannot be reached, with the gate in a shown window.
struct GateHarness {
  // The services are built here, so that a test can start them again on the same store.
  test::TestTerminal terminal{
      test::TerminalOptions{.now = *parseIso8601("2026-12-15T08:00:00.000"), .services = false}};
  ManualClock& clock = terminal.clock;
  std::unique_ptr<RecordStore>& store = terminal.store;
  ApiManager& api = *terminal.api;
  std::unique_ptr<ServiceRegistry> registry;
  int actions = 0;
  std::unique_ptr<Navigator> navigator;
  QWidget window;
  AuthGuard* gate = nullptr;

  explicit GateHarness(bool runReadySteps = true) {
    AppDialog::setTransitionDuration(0);
    startServices(runReadySteps);
  }
  void startServices(bool runReadySteps) {
    registry = std::make_unique<ServiceRegistry>();
    addAllServices(*registry, terminal.env());
    reg().setRegisterWait(std::chrono::milliseconds(0));
    if (runReadySteps) registry->runReadySteps();
    navigator = std::make_unique<Navigator>(*registry, routesWithAskingPage(actions));
  }
  void showGate() {
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    gate = new AuthGuard(navigator->context(), &window);
    layout->addWidget(gate);
    window.show();
  }
  ~GateHarness() {
    delete gate;
    navigator.reset();
    registry.reset();
  }
  RegisterService& reg() { return registry->get<RegisterService>(); }
  void everyStep() {
    test::seed(registry->get<AdminService>().admin)
        .set(std::make_shared<const AdminModel>(fixtures::makeAdmin("demo-client")));
    registry->get<NewBranchService>().setBranch(fixtures::makeBranch("branch-central"));
    reg().saveRegister(
        fixtures::makeRegister("register-central-1", json::array{staffMap("alice", "alice123", "1111")}));
    test::seed(reg().posUser).set(std::make_shared<const StaffModel>(reg().currentRegister.get()->billingUsers[0]));
    test::seed(reg().locked).set(false);
    registry->get<ShiftService>().startShift(*reg().currentRegister.get(), *reg().posUser.get(), 100, "start ");
  }
  void idleIntoTheLock() {
    clock.advance(std::chrono::minutes(RegisterService::kLockAfterMinutes));
    reg().checkLock();
  }
  AskingPage* askingPage() const { return dynamic_cast<AskingPage*>(navigator->currentPage()); }
};

using test::waitUntil;

TEST(SignInGate, AQuestionOpenBeforeTheLockCannotBeAnsweredYesAfterIt) {
  GateHarness h;
  h.everyStep();
  ASSERT_TRUE(h.navigator->push(QStringLiteral("/ask"), OrderId{"order-7"}));
  h.showGate();
  ASSERT_EQ(h.gate->step(), AuthGuard::Step::Page);
  QPointer<AskingPage> before = h.askingPage();
  ASSERT_NE(before, nullptr);
  before->ask();
  ConfirmationAlert* alert = ConfirmationAlert::showing(&h.window);
  ASSERT_NE(alert, nullptr);
  QPointer<CustomButton> yes = alert->yesButton();

  h.idleIntoTheLock();
  ASSERT_EQ(h.gate->step(), AuthGuard::Step::Passcode);
  EXPECT_EQ(ConfirmationAlert::showing(&h.window), nullptr);
  // Even a tap that still reaches the old button runs nothing.
  if (yes) QTest::mouseClick(yes, Qt::LeftButton);
  test::settle();
  EXPECT_EQ(h.actions, 0);
  EXPECT_TRUE(before.isNull());
  EXPECT_TRUE(yes.isNull());

  // The passcode brings a new page with its own argument, and no question.
  test::seed(h.reg().locked).set(false);
  ASSERT_EQ(h.gate->step(), AuthGuard::Step::Page);
  ASSERT_NE(h.askingPage(), nullptr);
  EXPECT_EQ(h.askingPage()->argument(), QStringLiteral("order-7"));
  EXPECT_EQ(ConfirmationAlert::showing(&h.window), nullptr);
  EXPECT_EQ(h.actions, 0);
}

TEST(SignInGate, EveryStackedPageGoesBehindTheLockAndComesBackWithItsArgument) {
  GateHarness h;
  h.everyStep();
  h.showGate();
  ASSERT_TRUE(h.navigator->push(QStringLiteral("/ask"), OrderId{"first"}));
  QPointer<AskingPage> first = h.askingPage();
  ASSERT_TRUE(h.navigator->push(QStringLiteral("/ask"), OrderId{"second"}));
  QPointer<AskingPage> second = h.askingPage();
  first->ask();  // a question of a page beneath the top one goes too

  h.idleIntoTheLock();
  EXPECT_EQ(h.gate->page(), nullptr);
  EXPECT_EQ(h.navigator->currentPage(), nullptr);
  EXPECT_EQ(AppDialog::topmost(&h.window), nullptr);
  test::settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(h.navigator->routeStack(), (std::vector<QString>{"/ask", "/ask"}));

  test::seed(h.reg().locked).set(false);
  ASSERT_NE(h.askingPage(), nullptr);
  EXPECT_EQ(h.askingPage()->argument(), QStringLiteral("second"));
  h.navigator->back();
  ASSERT_NE(h.askingPage(), nullptr);
  EXPECT_EQ(h.askingPage()->argument(), QStringLiteral("first"));
  EXPECT_EQ(h.actions, 0);
}

TEST(SignInGate, WaitsBehindASplashForTheStoredRegisterInsteadOfAskingForOne) {
  GateHarness h;
  h.everyStep();
  h.store->flush();

  // A restart: the stored account, branch and register come back; the register is confirmed by a fetch
  // that fails here, so the stored one is kept.
  h.navigator.reset();
  h.startServices(false);
  h.showGate();
  EXPECT_EQ(h.gate->step(), AuthGuard::Step::Restoring);
  EXPECT_NE(qobject_cast<StartSplash*>(h.gate->stepScreen()), nullptr);
  std::vector<AuthGuard::Step> shown;
  QObject::connect(h.gate, &AuthGuard::stepChanged, [&shown](AuthGuard::Step s) { shown.push_back(s); });
  h.registry->runReadySteps();
  h.gate->startupFinished();
  EXPECT_EQ(h.gate->step(), AuthGuard::Step::Restoring);  // the register is still being confirmed
  ASSERT_TRUE(waitUntil([&] { return h.gate->step() == AuthGuard::Step::StaffSignIn; }));
  EXPECT_NE(qobject_cast<StaffSignInScreen*>(h.gate->stepScreen()), nullptr);
  EXPECT_EQ(shown, std::vector<AuthGuard::Step>{AuthGuard::Step::StaffSignIn});
}

TEST(SignInGate, AFreshTerminalLeavesTheSplashForTheAccountSignInOnceLoaded) {
  GateHarness h(false);
  h.showGate();
  EXPECT_EQ(h.gate->step(), AuthGuard::Step::Restoring);
  h.registry->runReadySteps();
  EXPECT_EQ(h.gate->step(), AuthGuard::Step::Restoring);  // values still arriving: no step screen yet
  h.gate->startupFinished();
  EXPECT_EQ(h.gate->step(), AuthGuard::Step::AdminSignIn);
}

TEST(Routes, EveryRouteHasAPlainTitle) {
  for (const auto& r : getPages()) {
    EXPECT_FALSE(r.title.isEmpty()) << r.name.toStdString();
    EXPECT_FALSE(r.title.contains(QStringLiteral("Screen"))) << r.name.toStdString();
  }
}

}  // namespace
}  // namespace kelvora
