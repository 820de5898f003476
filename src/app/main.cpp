// The terminal's entry: settings, the record store, then the frame and its services.
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

#include "app/app_settings.h"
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
    QCoreApplication app(argc, argv);
    auto store = RecordStore::open(settings.storeFile().toStdString());
    if (!store) {
      std::fprintf(stderr, "kelvora-pos: %s\n", store.error().c_str());
      return 1;
    }
    std::printf("%s\n", (*store)->dumpJson().c_str());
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

  auto store = RecordStore::open(settings.storeFile().toStdString());
  if (!store) {
    // Never start on an empty store in place of one that cannot be opened: that would lose it.
    const QString message = QString::fromStdString(store.error());
    std::fprintf(stderr, "kelvora-pos: %s\n", store.error().c_str());
    QMessageBox::critical(nullptr, QString::fromLatin1(App::kTitle),
                          QObject::tr("The terminal's data cannot be opened:\n%1").arg(message));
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
  root.start();
  const int code = app.exec();
  (*store)->flush();
  return code;
}
