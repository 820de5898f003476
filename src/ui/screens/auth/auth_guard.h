#pragma once

#include <QPointer>
#include <QStackedLayout>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/observable.h"
#include "ui/shell/page_context.h"

namespace kelvora {

// Shows a routed page only when every sign-in step is met; otherwise the screen of the first unmet
// step. Re-evaluates whenever one of the values it consults changes.
class AuthGuard : public QWidget {
  Q_OBJECT
 public:
  enum class Step { AdminSignIn, BranchList, RegisterSelection, StaffSignIn, Passcode, ShiftStart, Page };

  AuthGuard(PageContext& context, QWidget* page, QWidget* parent = nullptr);

  // The first unmet step, in the fixed order; Page when all are met.
  static Step firstUnmetStep(ServiceRegistry& services);

  Step step() const { return step_; }
  QWidget* page() const { return page_; }
  // The step screen showing, or null while the page shows.
  QWidget* stepScreen() const { return stepScreen_; }

 private:
  void evaluate();
  QWidget* buildStepScreen(Step step);

  PageContext& context_;
  QStackedLayout* stack_ = nullptr;
  QPointer<QWidget> page_;
  QPointer<QWidget> stepScreen_;
  Step step_ = Step::Page;
  bool evaluated_ = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
