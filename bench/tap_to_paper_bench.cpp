// Tap to paper: from the "Yes" of the "Fire All" question, and of the "Print Bill" question, to the first
// byte of the ticket at the virtual printer. The real terminal (App) signs in to the stand-in back office
// and prints on kelvora-printer, both started here; the billing screen is driven with taps. Every print
// goes through its preview, where a person taps the print icon: the time the person looks at the preview
// is not the terminal's, so the figure is the sum of the two spans the terminal works in (the answer to
// the shown preview, and the print icon to the first byte).
//
//   tap_to_paper_bench [ROUNDS]   (default 10)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bench_report.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "store/record_store.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/theme.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_sign_in_screen.h"
#include "ui/screens/billing/billing_screen.h"
#include "ui/screens/billing/billing_section.h"
#include "ui/screens/billing/billing_state.h"
#include "ui/screens/order_place/dine_in_manage.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/order_place/order_place_state.h"
#include "ui/screens/order_place/tile_view.h"
#include "ui/screens/printing/print_preview_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/shell/app.h"
#include "ui/shell/navigator.h"

namespace {

using namespace kelvora;
using Steady = std::chrono::steady_clock;

// Thrown by require and caught only in main, which prints what and exits with 1; the first failing
// step ends the whole run.
struct Failure {
  std::string what;
};
void require(bool ok, const std::string& what) {
  if (!ok) throw Failure{what};
}

// Polls done, letting the event loop run for at most 1 ms between checks so sockets, timers and
// child output move on; false after ms milliseconds (60 s by default). With a predicate that never
// holds it serves as a pause that keeps events running.
bool waitUntil(const std::function<bool()>& done, int ms = 60'000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// A program of build/bin, started with its arguments; its first line says where it listens.
class Helper {
 public:
  // Starts name from the bin folder beside the application's folder, waits up to 10 s for it to
  // start and then for a first line "listening on host:port ..."; it returns the text after those
  // 13 characters up to the first space.
  std::string start(const QString& name, const QStringList& args) {
    process_.setProgram(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).filePath(name));
    process_.setArguments(args);
    process_.start();
    require(process_.waitForStarted(10'000), "cannot start " + name.toStdString());
    require(waitUntil([this] { return process_.canReadLine() || process_.waitForReadyRead(50); }),
            name.toStdString() + " did not say where it listens");
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    require(line.startsWith(QStringLiteral("listening on ")), "unexpected line: " + line.toStdString());
    return line.mid(13).section(QLatin1Char(' '), 0, 0).toStdString();
  }
  // The monotonic times (microseconds) of the jobs' first bytes logged so far.
  const std::vector<long long>& firstBytes() {
    // All output is kept in log_ and scanned again on every call, so the list holds every job
    // since the start and job n's time stays at index n.
    log_ += QString::fromUtf8(process_.readAllStandardOutput());
    static const QRegularExpression line(QStringLiteral("first bytes from \\S+ at monotonic (\\d+) us"));
    auto it = line.globalMatch(log_);
    std::vector<long long> all;
    while (it.hasNext()) all.push_back(it.next().captured(1).toLongLong());
    firstBytes_ = std::move(all);
    return firstBytes_;
  }
  // Asks the program to end and kills it if it has not ended within 5 s.
  ~Helper() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
  }

 private:
  QProcess process_;
  QString log_;
  std::vector<long long> firstBytes_;
};

// Microseconds of steady_clock since its epoch; timedPrint subtracts this from the printer's
// logged monotonic time, so both sides must count on the same clock.
long long monotonicUs(Steady::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// Sorts a copy; empty gives 0, an odd count gives the middle value, an even count the mean of the
// two middle ones: {3, 1, 4, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The one-minute figure, the first field of /proc/loadavg, with one decimal; when the file cannot
// be read it stays 0 and gives "0.0".
std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0;
  in >> one;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", one);
  return text;
}

class Bench {
 public:
  explicit Bench(int rounds) : rounds_(rounds) {}

  // Both helpers are asked for port 0 and report the port they actually got; the back office keeps
  // its database in the temporary folder and the printer writes its jobs there too.
  void run() {
    QTemporaryDir folder;
    require(folder.isValid(), "no temporary folder");
    const std::string api =
        "http://" +
        backoffice_.start(QStringLiteral("kelvora-backoffice"),
                          {QStringLiteral("--db"), folder.filePath(QStringLiteral("backoffice.sqlite")),
                           QStringLiteral("--port"), QStringLiteral("0")}) +
        "/api";
    // The jobs folder is made before the printer is started with it as its output.
    QDir().mkpath(folder.filePath(QStringLiteral("jobs")));
    const std::string printerAddress = printer_.start(
        QStringLiteral("kelvora-printer"), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                            QStringLiteral("--out"), folder.filePath(QStringLiteral("jobs"))});
    auto store = RecordStore::open(folder.filePath(QStringLiteral("records.db")).toStdString());
    require(store.has_value(), "cannot open the record store");
    SystemClock clock;
    ApiManager client(api);
    client.setLogSink([](const std::string&) {});
    App app(**store, clock, client, AppOptions{true, {}});
    app.setDemoPrinter(printerAddress);
    app.start();
    window_ = app.window();
    signIn(app);

    // After sign-in the home page gets a group of four tables; tapping the centre of the first
    // table's tile opens the billing screen.
    auto* home = qobject_cast<OrderPlaceScreen*>(app.gate().page());
    require(home != nullptr, "no home page");
    home->state().addTableGroup(QStringLiteral("Ground Floor"), 4);
    require(waitUntil([&] { return home->dineIn()->cards().size() == 1; }), "no tables");
    auto* view = home->dineIn()->cards()[0]->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    auto* billing = qobject_cast<BillingScreen*>(app.gate().page());
    require(billing != nullptr, "the table did not open the billing screen");
    // Stopped so this timer does not run during the timed rounds.
    billing->customerTimer().stop();
    auto& products = app.registry().get<ProductService>().productList;
    require(waitUntil([&] { return products.size() > 10; }), "no catalogue");
    const ProductModel* dish = nullptr;
    // The first product that has variants and no add-ons becomes the dish tapped in every Fire All
    // round.
    for (const auto& p : products)
      if (dish == nullptr && !p.variants.empty() && p.addons.empty()) dish = &p;
    require(dish != nullptr, "no plain dish");

    std::vector<double> kot, kotPreview, kotSend, bill, billPreview, billSend;
    // One round more than measured: the first of each warms the caches (fonts, the logo).
    for (int round = 0; round <= rounds_; ++round) {
      // A dish is added before each Fire All, so every round has a new line to send to the
      // kitchen.
      billing->state().tapProduct(*dish);
      const auto [preview, send] = timedPrint(billing->orderPanel()->fireAllButton(), "Fire All");
      if (round == 0) continue;
      kotPreview.push_back(preview);
      kotSend.push_back(send);
      kot.push_back(preview + send);
    }
    // No product is added here: the same order's bill is printed rounds_ + 1 times.
    for (int round = 0; round <= rounds_; ++round) {
      const auto [preview, send] = timedPrint(billing->orderPanel()->printBillButton(), "Print Bill");
      if (round == 0) continue;
      billPreview.push_back(preview);
      billSend.push_back(send);
      bill.push_back(preview + send);
    }

    using namespace kelvora::bench;
    // The load average goes into each line's note, since other load on the machine slows every
    // figure.
    const std::string note = "median of " + std::to_string(rounds_) + ", load average " + loadAverage();
    benchLine("Tap to paper: Fire All's Yes to the first byte at the printer", atMost(100, "ms"), median(kot), "ms",
              note + "; preview time of the person left out");
    benchLine("Fire All: Yes to the KOT's preview shown", noGoal(), median(kotPreview), "ms");
    benchLine("Fire All: preview's print icon to the first byte", noGoal(), median(kotSend), "ms");
    // rounds_ is at least 1, so after the warm-up round is dropped the vectors are not empty.
    benchLine("Fire All: worst of " + std::to_string(rounds_), noGoal(), *std::max_element(kot.begin(), kot.end()),
              "ms");
    benchLine("Tap to paper: Print Bill's Yes to the first byte at the printer", atMost(100, "ms"), median(bill), "ms",
              note + "; preview time of the person left out");
    benchLine("Print Bill: Yes to the bill's preview shown", noGoal(), median(billPreview), "ms");
    benchLine("Print Bill: preview's print icon to the first byte", noGoal(), median(billSend), "ms");
    benchLine("Print Bill: worst of " + std::to_string(rounds_), noGoal(), *std::max_element(bill.begin(), bill.end()),
              "ms");
    (*store)->flush();
  }

 private:
  void answerYes() {
    require(waitUntil([&] { return ConfirmationAlert::showing(window_) != nullptr; }), "no confirmation");
    QTest::mouseClick(ConfirmationAlert::showing(window_)->yesButton(), Qt::LeftButton);
  }

  // Goes through the gate's steps in order, waiting for each step and its screen before typing or
  // tapping; a step that does not come within 60 s ends the run with a Failure.
  void signIn(App& app) {
    AuthGuard& gate = app.gate();
    using Step = AuthGuard::Step;
    require(waitUntil([&] { return gate.step() == Step::AdminSignIn; }), "no account sign-in");
    auto* admin = qobject_cast<AdminSignInScreen*>(gate.stepScreen());
    QTest::keyClicks(admin->emailField()->lineEdit(), QStringLiteral("owner@kelvora-demo.test"));
    QTest::keyClicks(admin->passwordField()->lineEdit(), QStringLiteral("Bistro#2024"));
    QTest::mouseClick(admin->signInButton(), Qt::LeftButton);
    require(waitUntil([&] { return gate.step() == Step::BranchList; }), "no branch list");
    auto* branches = qobject_cast<BranchListScreen*>(gate.stepScreen());
    // Two cards must be shown, because the branch id chooses between the first two cards: the
    // first if it is the wanted branch, otherwise the second.
    require(waitUntil([&] { return branches->cardCount() >= 2; }), "no branches");
    const auto& list = app.registry().get<NewBranchService>().branches;
    branches->tapCard(list[0].id == "branch-central" ? 0 : 1);
    answerYes();
    require(waitUntil([&] { return gate.step() == Step::RegisterSelection; }), "no register selection");
    auto* registers = qobject_cast<RegisterSelectionScreen*>(gate.stepScreen());
    require(waitUntil([&] { return registers->cardCount() > 0; }), "no registers");
    registers->tapCard(0);
    answerYes();
    require(waitUntil([&] { return gate.step() == Step::StaffSignIn; }), "no staff sign-in");
    auto* staff = qobject_cast<StaffSignInScreen*>(gate.stepScreen());
    QTest::keyClicks(staff->userNameField()->lineEdit(), QStringLiteral("alice"));
    QTest::keyClicks(staff->passwordField()->lineEdit(), QStringLiteral("alice123"));
    QTest::mouseClick(staff->signInButton(), Qt::LeftButton);
    require(waitUntil([&] { return gate.step() == Step::Passcode; }), "no passcode");
    auto* passcode = qobject_cast<PasscodeScreen*>(gate.stepScreen());
    // The passcode is entered as four taps on the "1" key.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(passcode->key(QStringLiteral("1")), Qt::LeftButton);
    require(waitUntil([&] { return gate.step() == Step::ShiftStart; }), "no shift start");
    auto* start = qobject_cast<ShiftStartScreen*>(gate.stepScreen());
    QTest::keyClicks(start->openingBalanceField()->lineEdit(), QStringLiteral("100"));
    QTest::mouseClick(start->continueButton(), Qt::LeftButton);
    require(waitUntil([&] { return gate.step() == Step::Page; }), "no page after the shift start");
  }

  // Taps `button`, answers its question, prints the preview: the milliseconds from the "Yes" to the
  // preview shown and drawn, and from the print icon to the first byte at the printer.
  std::pair<double, double> timedPrint(QWidget* button, const std::string& what) {
    // The jobs already seen; the first byte of the job printed here will be at this index.
    const std::size_t jobs = printer_.firstBytes().size();
    QTest::mouseClick(button, Qt::LeftButton);
    require(waitUntil([&] { return ConfirmationAlert::showing(window_) != nullptr; }), what + ": no question");
    auto* yes = ConfirmationAlert::showing(window_)->yesButton();
    PrintPreviewScreen* preview = nullptr;
    // Taken before the Yes click, so the preview span includes handling the answer.
    const auto asked = Steady::now();
    QTest::mouseClick(yes, Qt::LeftButton);
    require(waitUntil([&] {
              // Only a visible preview not yet marked "timed" counts, so an earlier one still in
              // the window is not taken for the new one.
              for (auto* p : window_->findChildren<PrintPreviewScreen*>())
                if (p->isVisible() && !p->property("timed").toBool()) preview = p;
              return preview != nullptr;
            }),
            what + ": no preview");
    preview->repaint();  // drawn, as the next frame would
    const auto shown = Steady::now();
    preview->setProperty("timed", true);  // a later preview may be made at a deleted one's address
    // The send span is printer time minus tap time in microseconds, ÷ 1000: 5,012,300 − 5,000,000
    // µs gives 12.3 ms.
    const auto tapped = Steady::now();
    QTest::mouseClick(preview->printAction(), Qt::LeftButton);
    require(waitUntil([&] { return printer_.firstBytes().size() > jobs; }), what + ": nothing reached the printer");
    const long long arrived = printer_.firstBytes()[jobs];
    // The job's pages are written and the order stored before the next round.
    waitUntil([] { return false; }, 50);
    return {std::chrono::duration<double, std::milli>(shown - asked).count(),
            static_cast<double>(arrived - monotonicUs(tapped)) / 1000.0};
  }

  int rounds_;
  QWidget* window_ = nullptr;
  // Destroyed in reverse order when the Bench ends, so the printer is stopped before the back
  // office.
  Helper backoffice_;
  Helper printer_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  applyTheme(app);
  // Dialogs appear without transitions, so animation time is not counted in the spans.
  AppDialog::setTransitionDuration(0);
  // The round count is at least 1: a text that is not a number reads as 0 and becomes 1.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  try {
    Bench(rounds).run();
  } catch (const Failure& f) {
    std::fprintf(stderr, "tap_to_paper_bench: %s\n", f.what.c_str());
    return 1;
  }
  return 0;
}
