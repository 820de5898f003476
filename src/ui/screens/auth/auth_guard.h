#pragma once

#include <QPointer>
#include <QStackedLayout>
#include <QWidget>

#include <vector>

#include "core/observable.h"
#include "ui/shell/page_context.h"

namespace kelvora {

// The one sign-in gate of the window, around the navigator: shows the pages only when every sign-in step
// is met, otherwise the screen of the first unmet step. While a step is unmet no page exists: the pages
// (and every dialog they opened) are destroyed when a step becomes unmet and built anew, with their own
// state rebuilt, from the navigator's routes and arguments once all steps are met again. Until the stored
// sign-in state is known it shows a neutral splash instead of a step screen.
class AuthGuard : public QWidget {
  Q_OBJECT
 public:
  enum class Step { Restoring, AdminSignIn, BranchList, RegisterSelection, StaffSignIn, Passcode, ShiftStart, Page };

  // Shows the context's navigator as its child; the navigator stays its owner's and is handed back when
  // the gate goes.
  explicit AuthGuard(PageContext& context, QWidget* parent = nullptr);
  ~AuthGuard() override;

  // The first unmet step, in the fixed order; Page when all are met. Restoring while the stored register
  // is still being confirmed.
  static Step firstUnmetStep(ServiceRegistry& services);

  Step step() const { return step_; }
  // The page on top while all steps are met, else null.
  QWidget* page() const;
  // The step screen (or the splash) showing, or null while the pages show.
  QWidget* stepScreen() const { return stepScreen_; }
  // The services' ready steps have all run: the stored sign-in state is loaded (a gate built after them
  // knows it already). Until then the splash shows, so that no step screen flashes while values arrive.
  void startupFinished();

 Q_SIGNALS:
  // A different step (or the pages) shows.
  void stepChanged(kelvora::AuthGuard::Step step);
  // The pages are about to be destroyed, or have been built again.
  void pagesReleased();
  void pagesRebuilt();

 private:
  void evaluate();
  QWidget* buildStepScreen(Step step);
  void refreshSettings();

  PageContext& context_;
  QPointer<QWidget> navigator_;
  QStackedLayout* stack_ = nullptr;
  QPointer<QWidget> stepScreen_;
  Step step_ = Step::Page;
  bool evaluated_ = false;
  bool started_ = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
