#pragma once

// Starts the stand-in back office (kelvora-backoffice) on a free loopback port with its own file in a
// temporary folder, for integration tests of any layer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QUrl>
#include <cstdlib>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "common/program_end.h"
#include "common/temp_dir.h"
#include "common/wait.h"
#include "core/json.h"

namespace kelvora::test {

class BackofficeProcess {
 public:
  BackofficeProcess() = default;
  ~BackofficeProcess() { stop(); }
  BackofficeProcess(const BackofficeProcess&) = delete;
  BackofficeProcess& operator=(const BackofficeProcess&) = delete;

  // The folder of kelvora-backoffice: $KELVORA_BIN_DIR (set by ctest), else ../bin next to the test program.
  static QString binaryPath() {
    QString dir = QString::fromLocal8Bit(qgetenv("KELVORA_BIN_DIR"));
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    return QDir(dir).filePath(QStringLiteral("kelvora-backoffice"));
  }

  // Starts the server with `--port 0` and the extra arguments; waits for its "listening on" line.
  std::expected<void, std::string> start(const QStringList& extraArgs = {}) {
    stop();
    const QString binary = binaryPath();
    if (!QFileInfo::exists(binary)) return std::unexpected("kelvora-backoffice not found at " + binary.toStdString());
    QStringList args{QStringLiteral("--db"), QString::fromStdString(dir_.file("backoffice.sqlite")),
                     QStringLiteral("--port"), QStringLiteral("0")};
    args += extraArgs;
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->setProgram(binary);
    process_->setArguments(args);
    process_->start();
    if (!process_->waitForStarted(10'000)) return std::unexpected("cannot start " + binary.toStdString());

    const QDeadlineTimer deadline(kWaitBound);
    while (!process_->canReadLine()) {
      if (process_->state() != QProcess::Running) {
        return std::unexpected("kelvora-backoffice ended: " + process_->readAllStandardError().toStdString());
      }
      if (deadline.hasExpired()) return std::unexpected("kelvora-backoffice did not say where it listens");
      process_->waitForReadyRead(200);
    }
    const QString line = QString::fromUtf8(process_->readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on ");
    if (!line.startsWith(prefix)) return std::unexpected("unexpected first line: " + line.toStdString());
    const QString hostPort = line.mid(prefix.size());
    port_ = hostPort.section(QLatin1Char(':'), -1).toInt();
    host_ = hostPort.section(QLatin1Char(':'), 0, -2).toStdString();
    if (port_ <= 0) return std::unexpected("bad port in: " + line.toStdString());
    return {};
  }

  void stop() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
      process_->terminate();
      if (!process_->waitForFinished(5'000)) {
        process_->kill();
        process_->waitForFinished(5'000);
      }
    }
    process_.reset();
  }

  bool running() const { return process_ && process_->state() == QProcess::Running; }
  int port() const { return port_; }
  std::string origin() const { return "http://" + host_ + ":" + std::to_string(port_); }
  std::string apiUrl() const { return origin() + "/api"; }
  const TempDir& folder() const { return dir_; }

  // POST to a route of the stand-in outside /api (/control/..., /demo/...); yields the decoded answer.
  std::expected<json::object, std::string> post(const std::string& path, const json::object& body) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(origin() + path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = manager.post(request, QByteArray::fromStdString(toJsonText(body)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    auto parsed = parseJson(reply->readAll().toStdString());
    if (!parsed || !parsed->is_object()) return std::unexpected("no JSON answer from " + path);
    return parsed->get_object();
  }

  // GET of a route of the stand-in outside /api; yields the decoded answer.
  std::expected<json::object, std::string> get(const std::string& path) {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(QString::fromStdString(origin() + path))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    auto parsed = parseJson(reply->readAll().toStdString());
    if (!parsed || !parsed->is_object()) return std::unexpected("no JSON answer from " + path);
    return parsed->get_object();
  }

  // Makes `endpoint` ("*" for all) fail with error, http500, drop, notjson, endless or bulky; "none" clears it.
  bool setFailure(const std::string& endpoint, const std::string& mode) {
    return post("/control/fail", json::object{{"endpoint", endpoint}, {"mode", mode}}).has_value();
  }
  bool setDelay(int ms) { return post("/control/delay", json::object{{"delay_ms", ms}}).has_value(); }
  // Sends every /api answer `chunkBytes` at a time, `intervalMs` apart; 0 bytes: full speed.
  bool setThrottle(int chunkBytes, int intervalMs) {
    return post("/control/throttle", json::object{{"chunk_bytes", chunkBytes}, {"interval_ms", intervalMs}})
        .has_value();
  }

  // The /api calls the stand-in received since the last clearRequests(), in arrival order.
  struct Received {
    std::string endpoint, method, clientUserId, branchId;
    std::string body;  // the body text (empty for a large one the stand-in did not keep)
  };
  std::vector<Received> requests() {
    std::vector<Received> out;
    auto answer = get("/control/requests");
    if (!answer) return out;
    const auto* list = answer->if_contains("response");
    if (list == nullptr || !list->is_array()) return out;
    for (const auto& v : list->get_array()) {
      const auto& m = v.get_object();
      auto text = [&](const char* key) { return std::string(m.at(key).get_string()); };
      const auto* body = m.if_contains("body");
      out.push_back({text("endpoint"), text("method"), text("clientuserid"), text("branchid"),
                     body != nullptr && body->is_string() ? std::string(body->get_string()) : std::string()});
    }
    return out;
  }
  bool clearRequests() { return post("/control/requests/clear", json::object{}).has_value(); }

 private:
  TempDir dir_;
  std::unique_ptr<QProcess> process_;
  std::string host_ = "127.0.0.1";
  int port_ = 0;
};

// A GoogleTest fixture sharing one demo back office across the tests of a suite. For suites that change
// what the back office holds (uploads, shifts, customers): each suite starts from the demo data.
class BackofficeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new BackofficeProcess();
    auto started = server_->start();
    if (!started) {
      startError_ = started.error();
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(server_, nullptr) << startError_; }
  void TearDown() override {
    if (server_ != nullptr) resetControls(*server_);
  }

  static BackofficeProcess& server() { return *server_; }

  // Failures, delays and throttling set by one test end with it.
  static void resetControls(BackofficeProcess& server) {
    server.setFailure("*", "none");
    server.setDelay(0);
    server.setThrottle(0, 0);
  }

  static inline BackofficeProcess* server_ = nullptr;
  static inline std::string startError_;
};

// The demo back office of this test program, started by the first test that asks and stopped when the
// program ends. Only for tests that read what it holds (they may set failures, delays and throttling,
// which end with the test); tests that change its data use BackofficeTest.
inline BackofficeProcess* sharedBackoffice(std::string* error = nullptr) {
  static BackofficeProcess* shared = nullptr;
  static std::string startError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto server = std::make_unique<BackofficeProcess>();
    if (auto started = server->start(); started) {
      shared = server.release();
      atProgramEnd([] {
        delete shared;
        shared = nullptr;
      });
    } else {
      startError = started.error();
    }
  }
  if (error != nullptr) *error = startError;
  return shared;
}

// BackofficeTest's interface on the program's shared back office. tests/CMakeLists.txt runs each suite of
// a program that uses it as one process (listed in the program's kelvora_tests call), so the stand-in
// starts once for the suite and not once per test.
class SharedBackofficeTest : public BackofficeTest {
 protected:
  static void SetUpTestSuite() { server_ = sharedBackoffice(&startError_); }
  static void TearDownTestSuite() { server_ = nullptr; }
  void TearDown() override {
    if (server_ != nullptr) {
      resetControls(*server_);
      server_->clearRequests();
    }
  }
};

}  // namespace kelvora::test
