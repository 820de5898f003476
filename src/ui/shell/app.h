#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <memory>

#include <string>

#include "core/observable.h"
#include "services/service_registry.h"

namespace kelvora {

class ActivityFilter;
class ApiManager;
class AuthGuard;
class Clock;
class DragScrollBehavior;
class Navigator;
class RecordStore;
struct StoreHealth;

struct AppOptions {
  bool windowed = false;
  QString initialRoute;  // empty: kInitialRoute
};

// The root of the terminal: creates every service once, then shows the frame on the initial
// route; the services' ready steps run after the first frame has been drawn.
class App : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kTitle = "Kelvora Point Of Sale";

  App(RecordStore& store, const Clock& clock, ApiManager& api, AppOptions options = {});
  ~App() override;

  void start();

  ServiceRegistry& registry() { return registry_; }
  QMainWindow* window() const { return window_.get(); }
  Navigator& navigator() const { return *navigator_; }
  // The window's one sign-in gate, around the navigator.
  AuthGuard& gate() const { return *gate_; }
  // host:port of a network printer that a terminal with no printer set up prints on (empty: none);
  // applied after the ready steps.
  void setDemoPrinter(std::string address) { demoPrinter_ = std::move(address); }

 Q_SIGNALS:
  void ready();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _addAllDependency();
  void runReadySteps();
  void reportStoreProblems();
  void showStoreHealth(const StoreHealth& health);
  // A close while changes cannot be written asks first: closing then loses them.
  void askToCloseUnsaved();

  RecordStore& store_;
  const Clock& clock_;
  ApiManager& api_;
  AppOptions options_;
  ServiceRegistry registry_;
  std::unique_ptr<QMainWindow> window_;
  // After the window: the pages go before the window and its gate.
  std::unique_ptr<Navigator> navigator_;
  AuthGuard* gate_ = nullptr;
  std::unique_ptr<ActivityFilter> activity_;
  std::unique_ptr<DragScrollBehavior> dragScroll_;
  bool readyScheduled_ = false;
  std::string demoPrinter_;
  Subscription storeHealth_;
  bool toldNotSaving_ = false;
  std::size_t reportedProblems_ = 0;  // stored values kept aside that the user has been told of
  QPointer<QMessageBox> notSavingBox_;
  QWidget* notSavingBar_ = nullptr;  // stays at the top of the window while changes are not saved
  QLabel* notSavingText_ = nullptr;
  QPointer<QMessageBox> closeUnsavedBox_;
  bool closeAnyway_ = false;
};

}  // namespace kelvora
