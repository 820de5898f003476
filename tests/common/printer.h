#pragma once

// Starts the virtual printer (kelvora-printer) on free loopback ports, its jobs in a temporary folder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <signal.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/wait.h"

namespace kelvora::test {

class PrinterProcess {
 public:
  PrinterProcess() = default;
  ~PrinterProcess() { stop(); }
  PrinterProcess(const PrinterProcess&) = delete;
  PrinterProcess& operator=(const PrinterProcess&) = delete;

  static QString binaryPath() {
    QString dir = QString::fromLocal8Bit(qgetenv("KELVORA_BIN_DIR"));
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    return QDir(dir).filePath(QStringLiteral("kelvora-printer"));
  }

  // Starts one listener per mode ("ok", "refuse", "stall", "drop") on 127.0.0.1:0 and reads the
  // chosen ports from the first lines.
  std::expected<void, std::string> start(const QStringList& modes = {QStringLiteral("ok")},
                                         const QStringList& extra = {}) {
    const QString binary = binaryPath();
    if (!QFileInfo::exists(binary)) return std::unexpected("kelvora-printer not found at " + binary.toStdString());
    QStringList args{QStringLiteral("--out"), QString::fromStdString(dir_.path().string())};
    for (const auto& m : modes) args << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0,") + m;
    args += extra;
    process_ = std::make_unique<QProcess>();
    process_->setProgram(binary);
    process_->setArguments(args);
    process_->start();
    if (!process_->waitForStarted(10'000)) return std::unexpected("cannot start " + binary.toStdString());
    while (addresses_.size() < static_cast<std::size_t>(modes.size())) {
      if (!process_->canReadLine() && !process_->waitForReadyRead(10'000)) {
        return std::unexpected("kelvora-printer did not say where it listens: " +
                               process_->readAllStandardError().toStdString());
      }
      while (process_->canReadLine()) {
        const QString line = QString::fromUtf8(process_->readLine()).trimmed();
        const QString prefix = QStringLiteral("listening on ");
        if (!line.startsWith(prefix)) return std::unexpected("unexpected line: " + line.toStdString());
        addresses_.push_back(line.mid(prefix.size()).section(' ', 0, 0).toStdString());
      }
    }
    return {};
  }

  void stop() {
    if (!process_) return;
    process_->kill();
    process_->waitForFinished(5000);
    process_.reset();
    addresses_.clear();  // a later start listens on new ports
  }

  // Stops the printer where it is (SIGSTOP) and lets it go on (SIGCONT): what reaches it meanwhile waits
  // in the kernel, so the printer then finds it all at once.
  void freeze() { ::kill(static_cast<pid_t>(process_->processId()), SIGSTOP); }
  void thaw() { ::kill(static_cast<pid_t>(process_->processId()), SIGCONT); }

  // "127.0.0.1:PORT" of the n-th listener.
  const std::string& address(std::size_t n = 0) const { return addresses_.at(n); }
  // Changes a listener's mode while running.
  void setMode(std::size_t n, const QString& mode) {
    process_->write(QStringLiteral("mode %1 %2\n").arg(QString::fromStdString(addresses_.at(n)), mode).toUtf8());
  }
  // Everything the printer logged so far.
  QString log() {
    if (process_) log_ += QString::fromUtf8(process_->readAllStandardOutput());
    return log_;
  }
  // The PNG files of the jobs, oldest first.
  QStringList pages() const {
    return QDir(QString::fromStdString(dir_.path().string()))
        .entryList({QStringLiteral("job-*.png")}, QDir::Files, QDir::Name);
  }
  QImage page(const QString& name) const {
    return QImage(QDir(QString::fromStdString(dir_.path().string())).filePath(name));
  }

 private:
  TempDir dir_;
  std::unique_ptr<QProcess> process_;
  std::vector<std::string> addresses_;
  QString log_;
};

}  // namespace kelvora::test
