// The terminal's entry: settings, the record store, then the frame and its services.
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QUrl>

#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/app_settings.h"
#include "app/data_folder_lock.h"
#include "core/auth/secret_key_file.h"
#include "core/auth/secret_pepper.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "printing/print_queue.h"
#include "services/online_order_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "store/record_store.h"
#include "ui/common/theme.h"
#include "ui/screens/auth/auth_guard.h"
#include "ui/shell/app.h"

namespace {

QStringList argumentList(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

// Says why the terminal cannot start: on stderr, and in a dialog where someone can see one.
void refuseToStart(const QString& message) {
  std::fprintf(stderr, "kelvora-pos: %s\n", message.toLocal8Bit().constData());
  const QString platform = QGuiApplication::platformName();
  if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal")) return;
  QMessageBox::critical(nullptr, QString::fromLatin1(kelvora::App::kTitle), message);
}

// Milliseconds since this process was started, from the kernel's record of its start.
double msSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name (which may hold spaces) are counted from its closing parenthesis.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) startTicks = std::stoull(field);
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's peak resident memory in megabytes (VmHWM).
double peakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

bool hasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvora;
  const ParsedSettings parsed = parseSettings(argumentList(argc, argv));
  if (!parsed.settings) {
    std::fputs(parsed.output.toLocal8Bit().constData(), parsed.exitCode ? stderr : stdout);
    return parsed.exitCode;
  }
  const AppSettings& settings = *parsed.settings;

  if (settings.dumpStore) {
    // Reads only, without the data folder's lock: a running terminal keeps working meanwhile.
    QCoreApplication app(argc, argv);
    std::vector<DumpNote> notes;
    // Written out as it is read: a year of orders is gigabytes of text.
    const auto error = RecordStore::dumpFileTo(
        settings.storeFile().toStdString(),
        [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }, &notes);
    if (error) {
      std::fflush(stdout);
      std::fprintf(stderr, "kelvora-pos: %s\n", error->c_str());
      return 1;
    }
    std::fputc('\n', stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "kelvora-pos: the dump could not be written out in full (%s)\n", std::strerror(errno));
      return 1;
    }
    for (const DumpNote& note : notes) {
      std::fprintf(stderr,
                   "kelvora-pos: the stored value of %s is not valid UTF-8: %zu byte(s) are shown as U+FFFD in the "
                   "dump; the exact bytes stay in records.db\n",
                   note.key.c_str(), note.replacedBytes);
    }
    return 0;
  }

  if (!hasDisplay()) {
    std::fputs(
        "kelvora-pos: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Start it from a desktop session, or on a headless machine under a virtual display: xvfb-run -a ./run\n",
        stderr);
    return 3;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kelvora-pos"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(App::kTitle));
  applyTheme(app);

  DataFolderLock folderLock(settings.dataDir);
  if (!folderLock.acquire()) {
    refuseToStart(folderLock.refusal());
    return 4;
  }
  auto store = RecordStore::open(settings.storeFile().toStdString());
  if (!store) {
    // Never start on an empty store in place of one that cannot be opened: that would lose it.
    refuseToStart(QObject::tr("The terminal's data cannot be opened:\n%1").arg(QString::fromStdString(store.error())));
    return 1;
  }

  // The key of the staff secrets' hashes lives outside the data folder, so that a copy of the store alone
  // is no use for guessing a passcode. A store whose secrets need a lost key never gets a new one quietly.
  const bool needsKey = holdsPepperedHash((*store)->read("REGISTER").value_or(""));
  auto key = loadSecretKey(settings.secretKeyFile.toStdString(), !needsKey || settings.newSecretKey);
  if (!key) {
    QString text =
        QObject::tr("The terminal's secret key cannot be used:\n%1").arg(QString::fromStdString(key.error().message));
    if (key.error().kind == SecretKeyError::Kind::Missing) {
      text += QObject::tr(
          "\n\nThe staff passwords and passcodes saved on this terminal were made with it. Restore the file "
          "from the backup of this terminal (see README, \"Where the data lives, and backing it up\"), or "
          "start once with --new-secret-key: staff can then sign in again once the terminal has reached the "
          "back office and downloaded them anew.");
    }
    refuseToStart(text);
    return 6;
  }
  setSecretPepper(*key);

  SystemClock clock;
  ApiManager api(settings.apiUrl.toStdString());
  api.setIdleTimeout(std::chrono::seconds(settings.apiIdleTimeoutSeconds));
  api.setMaxAnswerBytes(std::int64_t{settings.apiMaxAnswerMegabytes} * 1024 * 1024);
  App root(**store, clock, api, AppOptions{settings.windowed, settings.route});
  root.setDemoPrinter(settings.demoPrinter.toStdString());
  root.registry().get<OnlineOrderService>().setNewOrderPollInterval(
      std::chrono::seconds(settings.pollOnlineOrdersSeconds));
  BillTexts texts;
  if (!settings.storefrontPattern.isEmpty()) texts.storefrontPattern = settings.storefrontPattern.toStdString();
  if (!settings.appStoreAddress.isEmpty()) texts.appStoreAddress = settings.appStoreAddress.toStdString();
  if (!settings.vendorAddress.isEmpty()) texts.vendorAddress = settings.vendorAddress.toStdString();
  root.registry().get<PrintQueue>().setBillTexts(texts);
  // The back office gives the bill's logo as a path of its own ("/media/logo.png").
  root.registry().get<PrintQueue>().images().setBaseUrl(QUrl(settings.apiUrl));
  // The stored catalogue is read off the UI thread: the first page does not wait for it.
  auto& products = root.registry().get<ProductService>();
  products.setReadInBackground(true);
  // So are the stored orders: a year of them does not hold up the first page.
  auto& orders = root.registry().get<OrderService>();
  orders.setReadInBackground(true);
  Subscription catalogueRead, ordersRead;
  if (settings.startupReport) {
    // ready_ms: the gate shows something to act on (a sign-in step or a page), not the start-up splash.
    // loaded_ms: the first frame is shown and every service has loaded its stored state, the catalogue
    // and the orders aside; ready_ms can be later, as a stored register is confirmed with the back office (after its
    // fixed wait) first. catalogue_ms, orders_ms: the stored catalogue and orders are read (each on
    // its worker thread).
    static double loadedMs = 0, readyMs = 0, catalogueMs = 0, ordersMs = 0;
    auto reportWhenAllKnown = [&root] {
      if (readyMs == 0 || catalogueMs == 0 || ordersMs == 0) return;
      QTimer::singleShot(0, &root, [&root] {
        std::printf(
            "{\"ready_ms\": %.0f, \"peak_rss_mb\": %.1f, \"orders\": %zu, \"loaded_ms\": %.0f, "
            "\"catalogue_ms\": %.0f, \"orders_ms\": %.0f}\n",
            readyMs, peakRssMb(), root.registry().get<OrderService>().storedOrderCount(), loadedMs, catalogueMs,
            ordersMs);
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    };
    auto gatePassed = [&root, reportWhenAllKnown] {
      if (readyMs != 0) return true;
      if (root.gate().step() == AuthGuard::Step::Restoring) return false;
      readyMs = msSinceProcessStart();
      reportWhenAllKnown();
      return true;
    };
    catalogueRead = products.readingStored.subscribe([reportWhenAllKnown](bool reading) {
      if (reading || catalogueMs != 0) return;
      catalogueMs = msSinceProcessStart();
      reportWhenAllKnown();
    });
    ordersRead = orders.readingStored.subscribe([reportWhenAllKnown](bool reading) {
      if (reading || ordersMs != 0) return;
      ordersMs = msSinceProcessStart();
      reportWhenAllKnown();
    });
    QObject::connect(&root, &App::ready, &root, [&root, &orders, gatePassed, reportWhenAllKnown] {
      loadedMs = msSinceProcessStart();
      // Loaded on the UI thread (nothing stored to read on a worker): in by now.
      if (ordersMs == 0 && !orders.readingStored.get()) {
        ordersMs = loadedMs;
        reportWhenAllKnown();
      }
      if (gatePassed()) return;
      auto* once = new QObject(&root);
      QObject::connect(&root.gate(), &AuthGuard::stepChanged, once, [gatePassed, once] {
        if (gatePassed()) once->deleteLater();
      });
    });
  }
  root.start();
  const int code = app.exec();
  if (!(*store)->flush()) {
    std::fprintf(stderr, "kelvora-pos: %s\n", (*store)->health.get().message.c_str());
    return code != 0 ? code : 5;
  }
  return code;
}
