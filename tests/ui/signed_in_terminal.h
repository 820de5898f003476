#pragma once

// A signed-in terminal for the screen tests: the demo account's sign-in seeded into the services, fired
// KOTs sent to the print queue, the navigator in a shown window behind the sign-in gate, and the open
// dialog and toast.

#include <QCoreApplication>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "core/clock.h"
#include "core/models/printer_model.h"
#include "printing/print_queue.h"
#include "services/admin_service.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/shift_service.h"
#include "services/ticket_group_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/toast.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora::test {

// The order types the register takes.
struct RegisterFlags {
  bool dineIn = true, takeOut = true, delivery = true, webApp = true, thirdParty = true;
};

// How far the sign-in goes; each step includes the ones before it.
enum class SignInStep {
  Branch,     // the account signed in and its branch chosen
  Staff,      // the register chosen and its staff member signed in, the passcode not yet entered
  OpenShift,  // unlocked, with a shift opened on 100 in the drawer
};

struct SignInOptions {
  SignInStep upTo = SignInStep::OpenShift;
  std::string branchName = "Kelvora Bistro Central";
  RegisterFlags flags = {};
  // The staff member's is_admin_access; unset: left out of the record.
  std::optional<bool> adminAccess = std::nullopt;
};

// Signs the services in as the demo account: branch "branch-central", register "register-central-1"
// with alice (password alice123, passcode 1111) as its one staff member.
inline void signIn(ServiceRegistry& registry, const SignInOptions& options = {}) {
  seed(registry.get<AdminService>().admin).set(std::make_shared<const AdminModel>(fixtures::makeAdmin("demo-client")));
  registry.get<NewBranchService>().setBranch(fixtures::makeBranch("branch-central", options.branchName));
  if (options.upTo == SignInStep::Branch) return;

  auto staff = fixtures::staffMap("alice", "alice123", "1111");
  if (options.adminAccess) staff["is_admin_access"] = *options.adminAccess;
  auto map = fixtures::registerMap("register-central-1", json::array{staff});
  map["is_dine_in"] = options.flags.dineIn;
  map["is_take_out"] = options.flags.takeOut;
  map["is_home_delivery"] = options.flags.delivery;
  map["is_web_app"] = options.flags.webApp;
  map["is_third_party"] = options.flags.thirdParty;
  auto& reg = registry.get<RegisterService>();
  reg.saveRegister(*RegisterModel::fromMap(map));
  seed(reg.posUser).set(std::make_shared<const StaffModel>(reg.currentRegister.get()->billingUsers[0]));
  if (options.upTo == SignInStep::Staff) return;

  seed(reg.locked).set(false);
  registry.get<ShiftService>().startShift(*reg.currentRegister.get(), *reg.posUser.get(), 100, "");
}

// What a KOT names: the register and the signed-in staff member; nothing while either is missing.
inline std::optional<KotTicketInfo> kotTicketInfo(const RegisterService& registers) {
  if (!registers.currentRegister.get() || !registers.posUser.get()) return std::nullopt;
  KotTicketInfo info;
  info.registerName = registers.currentRegister.get()->name;
  info.registerCountId = "1";
  info.staffName = registers.posUser.get()->billingUserName;
  return info;
}

// Fired KOTs go to `queue`, each naming the register and the signed-in staff member; without either a
// KOT is not printed.
inline void wireKotPrinter(PrintQueue& queue, ServiceRegistry& registry) {
  registry.get<OrderService>().setKotPrinter(
      [&queue](const KotModel& kot, const PosOrderModel& order) { return queue.sendKot(order, kot); });
  auto& registers = registry.get<RegisterService>();
  queue.setKotInfoProvider([&registers](const PosOrderModel&) { return kotTicketInfo(registers); });
}

// The default ticket group's KOTs go to the network printer at `address` (host:port).
inline void sendKotsTo(ServiceRegistry& registry, const std::string& address, Clock::TimePoint now) {
  auto& groups = registry.get<TicketGroupService>();
  groups.updateTicketGroup(groups.getDefaultTicket().copyWith(
      PrinterModel::create(address, PrinterPaperSize::mm80, PrinterConnectionType::network, now)));
}

// The content of the topmost open dialog (of `window`, or of any window) as a T; null when there is
// none or it is something else.
template <class T>
T* openDialog(QWidget* window = nullptr) {
  auto* dialog = AppDialog::topmost(window);
  return dialog ? qobject_cast<T*>(dialog->content()) : nullptr;
}

// Closes the open dialogs (of `window`, or of any window), topmost first.
inline void closeDialogs(QWidget* window = nullptr) {
  while (auto* dialog = AppDialog::topmost(window)) {
    dialog->done();
    QCoreApplication::processEvents();
  }
}

// The text of the toast showing (over `window`, or over any window); empty when none shows.
inline QString toastText(QWidget* window = nullptr) {
  auto* toast = Toast::current(window);
  return toast ? toast->text() : QString();
}

// Pushes `route` and returns its page as a `Page` (null when it is not one).
template <class Page>
Page* openPage(Navigator& navigator, const QString& route, const RouteArgument& argument = {}) {
  EXPECT_TRUE(navigator.push(route, argument)) << route.toStdString();
  QCoreApplication::processEvents();
  return qobject_cast<Page*>(navigator.currentPage());
}

// The navigator in a shown window behind the sign-in gate, as the terminal's window holds them. Built
// empty, it shows once the services are signed in and their ready steps have run (showGate), so that no
// step screen is built on the way. Dialogs open and close without their transition.
class GatedWindow {
 public:
  GatedWindow() { AppDialog::setTransitionDuration(0); }
  explicit GatedWindow(ServiceRegistry& registry) : GatedWindow() { showGate(registry); }
  // The gate hands the navigator back, then the pages go, then the window; the services outlive them.
  ~GatedWindow() {
    delete gate;
    navigator.reset();
  }
  GatedWindow(const GatedWindow&) = delete;
  GatedWindow& operator=(const GatedWindow&) = delete;

  void showGate(ServiceRegistry& registry) {
    navigator = std::make_unique<Navigator>(registry, getPages());
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    gate = new AuthGuard(navigator->context(), &window);
    gate->startupFinished();
    layout->addWidget(gate);
    window.show();
  }

  template <class Page>
  Page* openPage(const QString& route, const RouteArgument& argument = {}) {
    return test::openPage<Page>(*navigator, route, argument);
  }

  template <class T>
  T* dialog() {
    return openDialog<T>(&window);
  }
  QString toast() { return toastText(&window); }

  std::unique_ptr<Navigator> navigator;
  QWidget window;
  AuthGuard* gate = nullptr;
};

}  // namespace kelvora::test
