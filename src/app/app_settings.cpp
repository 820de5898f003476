/*
 * Turns the command line and KELVORA_ environment variables into AppSettings, or into an exit code
 * with text to print. Each option is declared on a QCommandLineParser. A value given on the
 * command line wins over its environment variable, and an empty result falls back to a default
 * folder, file or URL. parseSettings returns early on a parse error, on --help, on an unknown
 * --route or on an out-of-range number, and fills result.settings only once every check has
 * passed.
 */
#include "app/app_settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

#include "ui/shell/routes.h"

namespace kelvora {

namespace {

// Returns an empty string when the variable is unset, which every caller here treats as not given.
QString fromEnv(const char* name) {
  return qEnvironmentVariable(name);
}

}  // namespace

// The store sits at records.db inside dataDir, so --data-dir or KELVORA_DATA_DIR moves it as well.
QString AppSettings::storeFile() const {
  return QDir(dataDir).filePath(QStringLiteral("records.db"));
}

ParsedSettings parseSettings(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Kelvora POS: the restaurant point-of-sale terminal."));
  // -h and --help are an ordinary option here, so the help text comes back in result.output
  // instead of being printed by the parser.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
  const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                   QStringLiteral("Folder of the record store (env KELVORA_DATA_DIR; default: the "
                                                  "user's data folder/kelvora-pos)."),
                                   QStringLiteral("dir"));
  const QCommandLineOption secretKeyFile(
      QStringLiteral("secret-key-file"),
      QStringLiteral("The terminal's secret key for staff passwords and passcodes, kept outside the data folder "
                     "and made on first use (env KELVORA_SECRET_KEY_FILE; default: the user's config "
                     "folder/kelvora-pos/terminal.key). Back it up with the data folder."),
      QStringLiteral("file"));
  // Has no value name, so it takes no argument and only its presence is read.
  const QCommandLineOption newSecretKey(
      QStringLiteral("new-secret-key"),
      QStringLiteral("Make a new secret key when the key file is lost although the saved staff passwords and "
                     "passcodes need it: staff can sign in again once the terminal has reached the back office "
                     "and downloaded them anew."));
  const QCommandLineOption apiUrl(QStringLiteral("api-url"),
                                  QStringLiteral("Back-office API base URL (env KELVORA_API_URL; default: the local "
                                                 "stand-in, http://127.0.0.1:8765/api)."),
                                  QStringLiteral("url"));
  const QCommandLineOption windowed(
      QStringLiteral("windowed"), QStringLiteral("Open in a window instead of full screen (env KELVORA_WINDOWED=1)."));
  const QCommandLineOption dump(QStringLiteral("dump-store"),
                                QStringLiteral("Print every record-store key with its JSON value as one JSON object, "
                                               "then exit (support and backup)."));
  const QCommandLineOption startupReport(
      QStringLiteral("startup-report"),
      QStringLiteral("Start as usual and, once the first usable screen shows, print one JSON line with the time "
                     "since the process started (ready_ms), the peak resident memory (peak_rss_mb) and the "
                     "number of stored orders, then exit (benchmarks)."));
  const QCommandLineOption demoPrinter(
      QStringLiteral("demo-printer"),
      QStringLiteral("When no printer is set up, print bills and the default ticket group's KOTs on this network "
                     "printer (env KELVORA_DEMO_PRINTER; e.g. 127.0.0.1:9100, the virtual printer)."),
      QStringLiteral("host:port"));
  const QCommandLineOption storefront(
      QStringLiteral("storefront-pattern"),
      QStringLiteral("Storefront address printed on bills; {subdomain} is the client's sub-domain (env "
                     "KELVORA_STOREFRONT_PATTERN)."),
      QStringLiteral("pattern"));
  const QCommandLineOption appStore(QStringLiteral("app-store-address"),
                                    QStringLiteral("App-store address printed on bills, without a scheme (env "
                                                   "KELVORA_APP_STORE_ADDRESS)."),
                                    QStringLiteral("address"));
  const QCommandLineOption vendor(QStringLiteral("vendor-address"),
                                  QStringLiteral("Vendor's web address printed on bills (env KELVORA_VENDOR_ADDRESS)."),
                                  QStringLiteral("address"));
  const QCommandLineOption route(QStringLiteral("route"),
                                 QStringLiteral("Open this page first, e.g. /shift-end (default /order-place)."),
                                 QStringLiteral("route"));
  const QCommandLineOption idleTimeout(
      QStringLiteral("api-idle-timeout"),
      QStringLiteral("Seconds without any data moving, in either direction, after which a back-office call "
                     "fails (env KELVORA_API_IDLE_TIMEOUT; default 30). A slow transfer that keeps moving "
                     "is never cut."),
      QStringLiteral("seconds"));
  const QCommandLineOption maxAnswer(
      QStringLiteral("api-max-answer-mb"),
      QStringLiteral("Largest back-office answer accepted, in megabytes; a larger one fails as \"answer too "
                     "large\" (env KELVORA_API_MAX_ANSWER_MB; default 256)."),
      QStringLiteral("megabytes"));
  const QCommandLineOption pollOnline(
      QStringLiteral("poll-online-orders"),
      QStringLiteral("While the home page is open, look for new web-app orders every this many seconds and "
                     "announce each new one with a sound and a badge on \"App Order\" (env "
                     "KELVORA_POLL_ONLINE_ORDERS; default 0: only when the App Order section is opened)."),
      QStringLiteral("seconds"));
  // isSet and value only see options in this list; one left out would always read as not given.
  parser.addOptions({help, dataDir, secretKeyFile, newSecretKey, apiUrl, windowed, dump, startupReport, route,
                     demoPrinter, storefront, appStore, vendor, idleTimeout, maxAnswer, pollOnline});

  ParsedSettings result;
  // An unknown option or a missing value gives exit code 2, the parser's error and then the full
  // help text.
  if (!parser.parse(arguments)) {
    result.exitCode = 2;
    result.output = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
    return result;
  }
  if (parser.isSet(help)) {
    // A help request returns only the help text, with no settings, and the executable-name
    // placeholder replaced by kelvora-pos.
    result.output = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("kelvora-pos"));
    return result;
  }
  AppSettings s;
  // An option given as an empty string falls through to the default folder, just as an unset
  // variable does.
  s.dataDir = parser.isSet(dataDir) ? parser.value(dataDir) : fromEnv("KELVORA_DATA_DIR");
  if (s.dataDir.isEmpty()) {
    s.dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kelvora-pos");
  }
  s.secretKeyFile = parser.isSet(secretKeyFile) ? parser.value(secretKeyFile) : fromEnv("KELVORA_SECRET_KEY_FILE");
  if (s.secretKeyFile.isEmpty()) {
    s.secretKeyFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/kelvora-pos/terminal.key");
  }
  s.newSecretKey = parser.isSet(newSecretKey);
  s.apiUrl = parser.isSet(apiUrl) ? parser.value(apiUrl) : fromEnv("KELVORA_API_URL");
  if (s.apiUrl.isEmpty()) s.apiUrl = QStringLiteral("http://127.0.0.1:8765/api");
  // Only the exact text 1 in KELVORA_WINDOWED turns windowed on; any other value leaves it off.
  s.windowed = parser.isSet(windowed) || fromEnv("KELVORA_WINDOWED") == QStringLiteral("1");
  s.dumpStore = parser.isSet(dump);
  s.startupReport = parser.isSet(startupReport);
  // Command line first, else the environment; the four addresses below keep an empty string when
  // neither is given, with no default here.
  auto value = [&](const QCommandLineOption& option, const char* env) {
    return parser.isSet(option) ? parser.value(option) : fromEnv(env);
  };
  s.demoPrinter = value(demoPrinter, "KELVORA_DEMO_PRINTER");
  s.storefrontPattern = value(storefront, "KELVORA_STOREFRONT_PATTERN");
  s.appStoreAddress = value(appStore, "KELVORA_APP_STORE_ADDRESS");
  s.vendorAddress = value(vendor, "KELVORA_VENDOR_ADDRESS");
  // Without --route the start page is kInitialRoute, which is not checked against routeNames(),
  // and no environment variable sets it.
  s.route = parser.isSet(route) ? parser.value(route) : QString::fromLatin1(kInitialRoute);
  if (parser.isSet(route) && !routeNames().contains(s.route)) {
    // A mistyped first page would otherwise open another page without a word.
    result.exitCode = 2;
    result.output = QStringLiteral("kelvora-pos: there is no page \"%1\" (--route). The routes are:\n  %2\n")
                        .arg(s.route, routeNames().join(QStringLiteral("\n  ")));
    return result;
  }
  // Whole positive numbers only: a typo must not silently turn the limits off.
  auto positive = [&](const QCommandLineOption& option, const char* env, int max, int& out) {
    // Empty text leaves out unchanged, so the field keeps the default it already holds.
    const QString text = value(option, env);
    if (text.isEmpty()) return true;
    bool ok = false;
    const int n = text.toInt(&ok);
    // toInt must take the whole text, so "30s" or "1.5" fails, and so do 0 and 86401 for the idle
    // timeout; 86'400 seconds is one day.
    if (!ok || n <= 0 || n > max) {
      result.exitCode = 2;
      // For example: --api-max-answer-mb (or KELVORA_API_MAX_ANSWER_MB) must be a whole number
      // from 1 to 1048576, not "abc".
      result.output = QStringLiteral("kelvora-pos: --%1 (or %2) must be a whole number from 1 to %3, not \"%4\"\n")
                          .arg(option.names().constFirst(), QString::fromLatin1(env), QString::number(max), text);
      return false;
    }
    out = n;
    return true;
  };
  // The checks run in order and stop at the first bad value, so one error is reported at a time
  // and settings stay unset.
  if (!positive(idleTimeout, "KELVORA_API_IDLE_TIMEOUT", 86'400, s.apiIdleTimeoutSeconds)) return result;
  if (!positive(maxAnswer, "KELVORA_API_MAX_ANSWER_MB", 1'048'576, s.apiMaxAnswerMegabytes)) return result;
  // 0 turns the poll off, as when the option is not given.
  if (value(pollOnline, "KELVORA_POLL_ONLINE_ORDERS").trimmed() != QStringLiteral("0") &&
      !positive(pollOnline, "KELVORA_POLL_ONLINE_ORDERS", 86'400, s.pollOnlineOrdersSeconds)) {
    // Only this test trims, so " 0 " also turns the poll off; any other value must pass positive,
    // so a negative interval is refused.
    return result;
  }
  // Settings are filled only here, after every check, so a result without settings carries either
  // help text or an error.
  result.settings = s;
  return result;
}

}  // namespace kelvora
