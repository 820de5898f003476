#include "ui/shell/app.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "core/clock.h"
#include "printing/demo_printer.h"
#include "printing/print_queue.h"
#include "services/all_services.h"
#include "services/order_service.h"
#include "services/register_service.h"
#include "store/record_store.h"
#include "ui/common/toast.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/printing/print_preview_presenter.h"
#include "ui/shell/activity_filter.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {

App::App(RecordStore& store, const Clock& clock, ApiManager& api, AppOptions options)
    : store_(store), clock_(clock), api_(api), options_(options) {
  _addAllDependency();
}

App::~App() {
  if (activity_) qApp->removeEventFilter(activity_.get());
  if (dragScroll_) qApp->removeEventFilter(dragScroll_.get());
}

void App::_addAllDependency() {
  addAllServices(registry_, {store_, clock_, api_});
  auto& printQueue = registry_.add<PrintQueue>(registry_);
  // Fired KOTs go to their ticket groups' printers (the services know no printing).
  registry_.get<OrderService>().setKotPrinter(
      [&printQueue](const KotModel& kot, const PosOrderModel& order) { return printQueue.sendKot(order, kot); });
  // A KOT names the register and the signed-in staff member; without them it is not printed.
  auto& registers = registry_.get<RegisterService>();
  printQueue.setKotInfoProvider([&registers](const PosOrderModel&) -> std::optional<KotTicketInfo> {
    const auto& reg = registers.currentRegister.get();
    const auto& staff = registers.posUser.get();
    if (!reg || !staff) return std::nullopt;
    KotTicketInfo info;
    info.registerName = reg->name;
    info.registerCountId = std::to_string(reg->countId);
    info.staffName = staff->billingUserName;
    return info;
  });
}

void App::start() {
  window_ = std::make_unique<QMainWindow>();
  window_->setWindowTitle(QString::fromLatin1(kTitle));
  window_->setMinimumSize(1024, 700);
  navigator_ = std::make_unique<Navigator>(registry_, getPages());
  // One gate for the whole window: behind an unmet step no page of the stack exists.
  gate_ = new AuthGuard(navigator_->context(), window_.get());
  window_->setCentralWidget(gate_);
  // The message box about unsaved changes is told once; this strip stays while it holds.
  auto* bar = new QToolBar(window_.get());
  bar->setObjectName(QStringLiteral("notSavingBar"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setStyleSheet(QStringLiteral("QToolBar { background: #C62828; border: none; padding: 6px; }"));
  notSavingText_ = new QLabel(bar);
  notSavingText_->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
  notSavingText_->setWordWrap(true);
  bar->addWidget(notSavingText_);
  bar->setVisible(false);
  bar->toggleViewAction()->setVisible(false);  // not offered in the window's menu: only saving hides it
  window_->addToolBar(Qt::TopToolBarArea, bar);
  notSavingBar_ = bar;
  window_->installEventFilter(this);
  auto* previews = installPrintUi(registry_.get<PrintQueue>(), window_.get());
  // A preview is no page of the stack, yet it must not stay usable over the lock: it waits behind it.
  connect(gate_, &AuthGuard::pagesReleased, previews, &PrintPreviewPresenter::hold);
  connect(gate_, &AuthGuard::pagesRebuilt, previews, &PrintPreviewPresenter::resume);

  auto& registerService = registry_.get<RegisterService>();
  activity_ = std::make_unique<ActivityFilter>([&registerService] { registerService.activityEvent(); });
  qApp->installEventFilter(activity_.get());
  dragScroll_ = std::make_unique<DragScrollBehavior>();
  qApp->installEventFilter(dragScroll_.get());

  // The pages of the stack are built once the gate is passed.
  const QString first = options_.initialRoute.isEmpty() ? QString::fromLatin1(kInitialRoute) : options_.initialRoute;
  if (!navigator_->push(first)) navigator_->push(QString::fromLatin1(kInitialRoute));
  window_->winId();  // creates the native window, so that its first exposure can be watched
  window_->windowHandle()->installEventFilter(this);
  if (options_.windowed) {
    window_->resize(1280, 800);
    window_->show();
  } else {
    window_->showFullScreen();
  }
  storeHealth_ = store_.health.subscribe([this](const StoreHealth& health) { showStoreHealth(health); });
  showStoreHealth(store_.health.get());
  // Should no paint arrive (a hidden or minimised window), the services still become ready.
  QTimer::singleShot(2000, this, [this] { runReadySteps(); });
}

bool App::eventFilter(QObject* watched, QEvent* event) {
  if (window_ && watched == window_.get() && event->type() == QEvent::Close && !closeAnyway_ && !store_.flush()) {
    event->ignore();
    askToCloseUnsaved();
    return true;
  }
  if (window_ && watched == window_->windowHandle() && event->type() == QEvent::Expose && !readyScheduled_) {
    readyScheduled_ = true;
    // The exposure paints the first frame; the ready steps run right after it.
    QTimer::singleShot(0, this, [this] { runReadySteps(); });
  }
  return QObject::eventFilter(watched, event);
}

void App::runReadySteps() {
  if (registry_.readyStepsRan()) return;
  readyScheduled_ = true;
  registry_.runReadySteps();
  gate_->startupFinished();
  applyDemoPrinter(registry_, demoPrinter_, clock_.now());
  reportStoreProblems();
  // Some values are read only when first needed (the record of accepted uploads): what they keep
  // aside later is told as well.
  auto* later = new QTimer(this);
  connect(later, &QTimer::timeout, this, [this] { reportStoreProblems(); });
  later->start(1000);
  Q_EMIT ready();
}

void App::reportStoreProblems() {
  const auto& problems = store_.problems();
  if (problems.size() <= reportedProblems_) return;
  QString text =
      tr("Some saved data could not be read. It has been kept aside unchanged, and the terminal "
         "works without it until it is repaired:");
  for (std::size_t i = reportedProblems_; i < problems.size(); ++i) {
    const auto& p = problems[i];
    text += QStringLiteral("\n\n• %1: %2").arg(QString::fromStdString(p.key), QString::fromStdString(p.reason));
  }
  reportedProblems_ = problems.size();
  auto* box = new QMessageBox(QMessageBox::Warning, tr("Saved data kept aside"), text, QMessageBox::Ok, window_.get());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void App::askToCloseUnsaved() {
  if (closeUnsavedBox_) return;
  auto* box = new QMessageBox(
      QMessageBox::Warning, tr("Changes not saved yet"),
      tr("Closing the terminal now loses the changes that are not saved yet. Keep it open until \"Changes are "
         "saved again.\" is shown.\n\n%1")
          .arg(QString::fromStdString(store_.health.get().message)),
      QMessageBox::NoButton, window_.get());
  auto* keep = box->addButton(tr("Keep Open"), QMessageBox::RejectRole);
  auto* close = box->addButton(tr("Close Anyway"), QMessageBox::DestructiveRole);
  box->setDefaultButton(keep);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::buttonClicked, this, [this, close](QAbstractButton* clicked) {
    if (clicked != close) return;
    closeAnyway_ = true;
    window_->close();
  });
  closeUnsavedBox_ = box;
  box->open();
}

// Told once when changes stop reaching the disk, and once when they do again; the strip at the top
// says so all the while.
void App::showStoreHealth(const StoreHealth& health) {
  if (notSavingBar_) {
    notSavingText_->setText(QString::fromStdString(health.message));
    notSavingBar_->setVisible(!health.saving);
  }
  if (!health.saving) {
    if (toldNotSaving_) return;
    toldNotSaving_ = true;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Changes not saved"), QString::fromStdString(health.message),
                                QMessageBox::Ok, window_.get());
    box->setAttribute(Qt::WA_DeleteOnClose);
    notSavingBox_ = box;
    box->open();
    return;
  }
  if (!toldNotSaving_) return;
  toldNotSaving_ = false;
  if (notSavingBox_) notSavingBox_->close();
  showToast(window_.get(), tr("Changes are saved again."));
}

}  // namespace kelvora
