// The terminal's entry: settings, the record store, then the frame and its services.
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

#include "app/app_settings.h"
#include "app/data_folder_lock.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "printing/print_queue.h"
#include "store/record_store.h"
#include "ui/common/theme.h"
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
    auto dump = RecordStore::dumpFile(settings.storeFile().toStdString(), &notes);
    if (!dump) {
      std::fprintf(stderr, "kelvora-pos: %s\n", dump.error().c_str());
      return 1;
    }
    std::printf("%s\n", dump->c_str());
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

  SystemClock clock;
  ApiManager api(settings.apiUrl.toStdString());
  api.setIdleTimeout(std::chrono::seconds(settings.apiIdleTimeoutSeconds));
  api.setMaxAnswerBytes(std::int64_t{settings.apiMaxAnswerMegabytes} * 1024 * 1024);
  App root(**store, clock, api, AppOptions{settings.windowed, settings.route});
  root.setDemoPrinter(settings.demoPrinter.toStdString());
  BillTexts texts;
  if (!settings.storefrontPattern.isEmpty()) texts.storefrontPattern = settings.storefrontPattern.toStdString();
  if (!settings.appStoreAddress.isEmpty()) texts.appStoreAddress = settings.appStoreAddress.toStdString();
  if (!settings.vendorAddress.isEmpty()) texts.vendorAddress = settings.vendorAddress.toStdString();
  root.registry().get<PrintQueue>().setBillTexts(texts);
  // The back office gives the bill's logo as a path of its own ("/media/logo.png").
  root.registry().get<PrintQueue>().images().setBaseUrl(QUrl(settings.apiUrl));
  root.start();
  const int code = app.exec();
  if (!(*store)->flush()) {
    std::fprintf(stderr, "kelvora-pos: %s\n", (*store)->health.get().message.c_str());
    return code != 0 ? code : 5;
  }
  return code;
}
