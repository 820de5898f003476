// kelvora-screenshots OUT_DIR: signs a terminal in to the stand-in back office through its real screens,
// with a temporary data folder, and saves every built screen on the way as a PNG in OUT_DIR.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "net/api_manager.h"
#include "services/new_branch_service.h"
#include "store/record_store.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/theme.h"
#include "ui/common/toast.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/printing/print_preview_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/shell/app.h"
#include "ui/shell/navigator.h"
#include "ui/shell/not_available_page.h"

namespace {

using namespace kelvora;

bool waitUntil(const std::function<bool()>& done, int ms = 30'000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Lets layouts, repaints and deferred deletions settle before a picture is taken.
void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

struct Failure {
  std::string what;
};

void require(bool ok, const std::string& what) {
  if (!ok) throw Failure{what};
}

class Backoffice {
 public:
  std::string start(const QString& folder) {
    process_.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kelvora-backoffice")));
    process_.setArguments({QStringLiteral("--db"), QDir(folder).filePath(QStringLiteral("backoffice.sqlite")),
                           QStringLiteral("--port"), QStringLiteral("0")});
    process_.start();
    require(process_.waitForStarted(10'000), "cannot start kelvora-backoffice");
    require(waitUntil([this] { return process_.canReadLine() || process_.waitForReadyRead(100); }, 60'000),
            "kelvora-backoffice did not say where it listens");
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on ");
    require(line.startsWith(prefix), "unexpected first line of kelvora-backoffice: " + line.toStdString());
    return "http://" + line.mid(prefix.size()).toStdString() + "/api";
  }
  ~Backoffice() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
  }

 private:
  QProcess process_;
};

class Walk {
 public:
  explicit Walk(QString out) : out_(std::move(out)) {}

  void run() {
    QTemporaryDir folder;
    require(folder.isValid(), "no temporary folder");
    Backoffice backoffice;
    const std::string apiUrl = backoffice.start(folder.path());
    auto store = RecordStore::open(QDir(folder.path()).filePath(QStringLiteral("records.db")).toStdString());
    require(store.has_value(), "cannot open the record store");
    SystemClock clock;
    ApiManager api(apiUrl);
    api.setLogSink([](const std::string&) {});
    App app(**store, clock, api, AppOptions{true, {}});
    // A printer for the previews; nothing is sent, the walk never presses print.
    app.setDemoPrinter("127.0.0.1:9");
    app.start();
    window_ = app.window();
    AuthGuard& gate = app.gate();
    using Step = AuthGuard::Step;

    // Before the ready steps run: layouts only, no timers, so the splash is what shows.
    shoot("00-starting", false);
    require(waitUntil([&] { return gate.step() == Step::AdminSignIn; }), "no account sign-in");
    auto* admin = qobject_cast<AdminSignInScreen*>(gate.stepScreen());
    shoot("01-account-sign-in");
    QTest::mouseClick(admin->signInButton(), Qt::LeftButton);
    shoot("02-account-sign-in-required");
    QTest::keyClicks(admin->emailField()->lineEdit(), QStringLiteral("owner@kelvora-demo.test"));
    QTest::keyClicks(admin->passwordField()->lineEdit(), QStringLiteral("Bistro#2024"));
    QTest::keyClick(admin->passwordField()->lineEdit(), Qt::Key_Return);
    require(waitUntil([&] { return gate.step() == Step::BranchList; }), "no branch list");

    auto* branches = qobject_cast<BranchListScreen*>(gate.stepScreen());
    require(waitUntil([&] { return branches->cardCount() >= 2; }), "no branches");
    shoot("03-select-branch");
    const auto& list = app.registry().get<NewBranchService>().branches;
    branches->tapCard(list[0].id == "branch-central" ? 0 : 1);
    answerYes();
    require(waitUntil([&] { return gate.step() == Step::RegisterSelection; }), "no register selection");

    auto* registers = qobject_cast<RegisterSelectionScreen*>(gate.stepScreen());
    require(waitUntil([&] { return registers->cardCount() > 0; }), "no registers");
    shoot("04-register-selection");
    registers->tapCard(0);
    require(waitUntil([&] { return ConfirmationAlert::showing(window_) != nullptr; }), "no confirmation");
    shoot("05-confirmation");
    answerYes();
    require(waitUntil([&] { return gate.step() == Step::StaffSignIn; }), "no staff sign-in");

    auto* staff = qobject_cast<StaffSignInScreen*>(gate.stepScreen());
    shoot("06-staff-sign-in");
    QTest::keyClicks(staff->userNameField()->lineEdit(), QStringLiteral("alice"));
    QTest::keyClicks(staff->passwordField()->lineEdit(), QStringLiteral("alice123"));
    QTest::keyClick(staff->passwordField()->lineEdit(), Qt::Key_Return);
    require(waitUntil([&] { return gate.step() == Step::Passcode; }), "no passcode");

    auto* passcode = qobject_cast<PasscodeScreen*>(gate.stepScreen());
    passcode->press(QStringLiteral("1"));
    passcode->press(QStringLiteral("1"));
    shoot("07-passcode");
    passcode->press(QStringLiteral("1"));
    passcode->press(QStringLiteral("1"));
    require(waitUntil([&] { return gate.step() == Step::ShiftStart; }), "no shift start");

    auto* start = qobject_cast<ShiftStartScreen*>(gate.stepScreen());
    shoot("08-shift-start");
    QTest::keyClicks(start->openingBalanceField()->lineEdit(), QStringLiteral("100"));
    QTest::keyClick(start->openingBalanceField()->lineEdit(), Qt::Key_Return);
    require(waitUntil([&] { return gate.step() == Step::Page; }), "no page after the shift start");

    auto* notBuilt = qobject_cast<NotAvailablePage*>(gate.page());
    require(notBuilt != nullptr, "the first page is not the not-built page");
    shoot("09-first-page-not-built-yet");
    QTest::mouseClick(notBuilt->wayTo(QStringLiteral("/shift-end")), Qt::LeftButton);
    auto* end = qobject_cast<ShiftEndScreen*>(gate.page());
    require(end != nullptr, "no shift end");
    shoot("10-shift-end");
    QTest::keyClicks(end->actualClosingCashField()->lineEdit(), QStringLiteral("100"));
    shoot("11-shift-end-counted");
    QTest::mouseClick(end->printButton(), Qt::LeftButton);
    require(waitUntil([&] { return window_->findChild<PrintPreviewScreen*>() != nullptr; }), "no print preview");
    shoot("12-print-preview");
    (*store)->flush();
  }

 private:
  void answerYes() {
    require(waitUntil([&] { return ConfirmationAlert::showing(window_) != nullptr; }), "no confirmation");
    QTest::mouseClick(ConfirmationAlert::showing(window_)->yesButton(), Qt::LeftButton);
  }

  void shoot(const char* name, bool settled = true) {
    if (settled) {
      settle();
    } else {
      for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    const QString file = QDir(out_).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    QImage image = window_->grab().toImage().convertToFormat(QImage::Format_RGB888);
    require(image.save(file, "PNG", 9), "cannot write " + file.toStdString());
    std::printf("%s\n", file.toLocal8Bit().constData());
  }

  QString out_;
  QWidget* window_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvora-screenshots OUT_DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  applyTheme(app);
  AppDialog::setTransitionDuration(0);
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  try {
    Walk(out).run();
  } catch (const Failure& f) {
    std::fprintf(stderr, "kelvora-screenshots: %s\n", f.what.c_str());
    return 1;
  }
  return 0;
}
