#include "ui/screens/auth/auth_guard.h"

#include "services/admin_service.h"
#include "services/new_branch_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/shift/shift_start_screen.h"

namespace kelvora {

AuthGuard::AuthGuard(PageContext& context, QWidget* page, QWidget* parent)
    : QWidget(parent), context_(context), page_(page) {
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  page->setParent(this);
  stack_->addWidget(page);

  auto& services = context.services;
  auto onChange = [this](const auto&) { evaluate(); };
  subscriptions_.push_back(services.get<AdminService>().admin.subscribe(onChange));
  subscriptions_.push_back(services.get<NewBranchService>().selectedBranch.subscribe(onChange));
  auto& reg = services.get<RegisterService>();
  subscriptions_.push_back(reg.currentRegister.subscribe(onChange));
  subscriptions_.push_back(reg.posUser.subscribe(onChange));
  subscriptions_.push_back(reg.locked.subscribe(onChange));
  subscriptions_.push_back(services.get<ShiftService>().shift.subscribe(onChange));
  evaluate();
}

AuthGuard::Step AuthGuard::firstUnmetStep(ServiceRegistry& services) {
  if (!services.get<AdminService>().admin.get()) return Step::AdminSignIn;
  if (!services.get<NewBranchService>().selectedBranch.get()) return Step::BranchList;
  auto& reg = services.get<RegisterService>();
  if (!reg.currentRegister.get()) return Step::RegisterSelection;
  if (!reg.posUser.get()) return Step::StaffSignIn;
  if (reg.locked.get()) return Step::Passcode;
  if (!services.get<ShiftService>().shift.get()) return Step::ShiftStart;
  return Step::Page;
}

void AuthGuard::evaluate() {
  const Step next = firstUnmetStep(context_.services);
  if (evaluated_ && next == step_) return;
  evaluated_ = true;
  step_ = next;
  if (stepScreen_) {
    // The screen may be the one whose action changed the state: let its call finish first.
    stack_->removeWidget(stepScreen_);
    stepScreen_->hide();
    stepScreen_->deleteLater();
    stepScreen_ = nullptr;
  }
  if (next == Step::Page) {
    if (page_) stack_->setCurrentWidget(page_);
    context_.services.get<SettingsService>().getAndSetAllSettings();
    return;
  }
  stepScreen_ = buildStepScreen(next);
  stack_->addWidget(stepScreen_);
  stack_->setCurrentWidget(stepScreen_);
}

QWidget* AuthGuard::buildStepScreen(Step step) {
  switch (step) {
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
  return nullptr;
}

}  // namespace kelvora
