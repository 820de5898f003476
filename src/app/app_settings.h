#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kelvora {

// The installation's settings: each is a command-line option with an environment variable of the
// same meaning; there is no configuration file.
struct AppSettings {
  QString dataDir;             // --data-dir / KELVORA_DATA_DIR
  QString secretKeyFile;       // --secret-key-file / KELVORA_SECRET_KEY_FILE: the key of the staff secrets' hashes
  bool newSecretKey = false;   // --new-secret-key: make a new key although saved staff secrets need the lost one
  QString apiUrl;              // --api-url / KELVORA_API_URL
  bool windowed = false;       // --windowed / KELVORA_WINDOWED=1
  bool dumpStore = false;      // --dump-store
  bool startupReport = false;  // --startup-report: print start-up time and memory once usable, then exit
  QString demoPrinter;         // --demo-printer / KELVORA_DEMO_PRINTER: host:port used when no printer is set up
  QString storefrontPattern;   // --storefront-pattern / KELVORA_STOREFRONT_PATTERN ("{subdomain}" is replaced)
  QString appStoreAddress;     // --app-store-address / KELVORA_APP_STORE_ADDRESS
  QString vendorAddress;       // --vendor-address / KELVORA_VENDOR_ADDRESS
  QString route;               // --route: the first page (still behind the sign-in gate); by default the order place
  int apiIdleTimeoutSeconds = 30;   // --api-idle-timeout / KELVORA_API_IDLE_TIMEOUT
  int apiMaxAnswerMegabytes = 256;  // --api-max-answer-mb / KELVORA_API_MAX_ANSWER_MB
  int pollOnlineOrdersSeconds = 0;  // --poll-online-orders / KELVORA_POLL_ONLINE_ORDERS (0: no poll)

  QString storeFile() const;
};

struct ParsedSettings {
  std::optional<AppSettings> settings;  // empty: exit with `exitCode` after printing `output`
  int exitCode = 0;
  QString output;
};

ParsedSettings parseSettings(const QStringList& arguments);

}  // namespace kelvora
