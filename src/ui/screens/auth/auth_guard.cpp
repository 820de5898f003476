/*
 * Shows either the navigator's pages or one step screen, in a single stacked layout. Every change
 * in the watched service values re-runs evaluate, which picks the first unmet step in a fixed
 * order. If that step changed, evaluate swaps the step screen, or rebuilds the pages and shows the
 * navigator once every step is met. Leaving the pages releases them. The account settings refresh
 * on arrival at the pages and on each later route change there. Until startupFinished runs, or if
 * the ready steps had already run when the gate was built, only the splash shows.
 */
#include "ui/screens/auth/auth_guard.h"

#include "services/admin_service.h"
#include "services/new_branch_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "ui/common/app_dialog.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/start_splash.h"

namespace kelvora {

AuthGuard::AuthGuard(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), started_(context.services.readyStepsRan()) {
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  // Held as a QPointer so the destructor can tell whether the navigator still exists.
  navigator_ = &context.navigator;
  stack_->addWidget(&context.navigator);

  auto& services = context.services;
  // The new value is ignored: evaluate reads every service again and returns early when the step
  // is unchanged.
  auto onChange = [this](const auto&) { evaluate(); };
  subscriptions_.push_back(services.get<AdminService>().admin.subscribe(onChange));
  subscriptions_.push_back(services.get<NewBranchService>().selectedBranch.subscribe(onChange));
  auto& reg = services.get<RegisterService>();
  subscriptions_.push_back(reg.restoring.subscribe(onChange));
  subscriptions_.push_back(reg.currentRegister.subscribe(onChange));
  subscriptions_.push_back(reg.posUser.subscribe(onChange));
  subscriptions_.push_back(reg.locked.subscribe(onChange));
  subscriptions_.push_back(services.get<ShiftService>().shift.subscribe(onChange));
  // Every page opened behind a met gate refreshes the account settings, as each guarded page did.
  connect(&context.navigator, &Navigator::routeChanged, this, [this] {
    if (step_ == Step::Page) refreshSettings();
  });
  evaluate();
}

AuthGuard::~AuthGuard() {
  if (navigator_) {
    // The navigator is detached and unparented before the QWidget base destroys its children, so
    // it survives the gate.
    stack_->removeWidget(navigator_);
    navigator_->hide();
    navigator_->setParent(nullptr);
  }
}

AuthGuard::Step AuthGuard::firstUnmetStep(ServiceRegistry& services) {
  auto& reg = services.get<RegisterService>();
  // A register still being restored outranks every other step, so no sign-in screen shows for
  // half-confirmed state.
  if (reg.restoring.get()) return Step::Restoring;
  if (!services.get<AdminService>().admin.get()) return Step::AdminSignIn;
  if (!services.get<NewBranchService>().selectedBranch.get()) return Step::BranchList;
  if (!reg.currentRegister.get()) return Step::RegisterSelection;
  if (!reg.posUser.get()) return Step::StaffSignIn;
  // Example: with an account, branch, register and staff member all set but the register locked,
  // the result is Passcode even when a shift is open.
  if (reg.locked.get()) return Step::Passcode;
  if (!services.get<ShiftService>().shift.get()) return Step::ShiftStart;
  return Step::Page;
}

QWidget* AuthGuard::page() const {
  return step_ == Step::Page ? context_.navigator.currentPage() : nullptr;
}

void AuthGuard::refreshSettings() {
  context_.services.get<SettingsService>().getAndSetAllSettings();
}

void AuthGuard::startupFinished() {
  started_ = true;
  evaluate();
}

void AuthGuard::evaluate() {
  // While the ready steps run, values arrive one service after another: no step screen is built (and
  // none starts a fetch) for a state that is only half loaded.
  const Step next = started_ ? firstUnmetStep(context_.services) : Step::Restoring;
  // The first call always proceeds, even though step_ already starts as Page; otherwise the pages
  // would never be built.
  if (evaluated_ && next == step_) return;
  // Read before step_ is overwritten: it tells whether the pages were showing.
  const bool wasPage = evaluated_ && step_ == Step::Page;
  evaluated_ = true;
  step_ = next;
  if (stepScreen_) {
    // The screen may be the one whose action changed the state: let its call finish first.
    AppDialog::withdrawAskedFrom(stepScreen_);
    stack_->removeWidget(stepScreen_);
    stepScreen_->hide();
    stepScreen_->deleteLater();
    stepScreen_ = nullptr;
  }
  if (next == Step::Page) {
    // The pages are rebuilt from the navigator's routes each time the gate arrives here;
    // pagesRebuilt follows once they exist.
    context_.navigator.rebuildPages();
    stack_->setCurrentWidget(&context_.navigator);
    Q_EMIT pagesRebuilt();
    Q_EMIT stepChanged(next);
    // This covers arrival at the pages; later page changes refresh through routeChanged.
    refreshSettings();
    return;
  }
  // This also covers the first evaluation, where wasPage is false but the navigator may already
  // hold pages. pagesReleased is sent while the pages still exist.
  if (wasPage || context_.navigator.pagesBuilt()) {
    Q_EMIT pagesReleased();
    context_.navigator.releasePages();
  }
  // This is never null here, because next is not Page.
  stepScreen_ = buildStepScreen(next);
  stack_->addWidget(stepScreen_);
  stack_->setCurrentWidget(stepScreen_);
  Q_EMIT stepChanged(next);
}

QWidget* AuthGuard::buildStepScreen(Step step) {
  switch (step) {
    case Step::Restoring:
      return new StartSplash(this);
    case Step::AdminSignIn:
      return new AdminSignInScreen(context_, this);
    case Step::BranchList:
      return new BranchListScreen(context_, this);
    case Step::RegisterSelection:
      return new RegisterSelectionScreen(context_, this);
    case Step::StaffSignIn:
      return new StaffSignInScreen(context_, this);
    case Step::Passcode:
      return new PasscodeScreen(context_, this);
    case Step::ShiftStart:
      return new ShiftStartScreen(context_, this);
    case Step::Page:
      break;
  }
  // Only Page reaches this point, and evaluate never asks for it.
  return nullptr;
}

}  // namespace kelvora
