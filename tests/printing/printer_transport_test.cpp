// How a job's end is judged: over the network only a clean close counts, over USB only a real device is
// written, and a slow printer is never reported failed while its job is still being written.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <atomic>
#include <functional>
#include <thread>

#include "common/harness.h"
#include "common/temp_dir.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "print_terminal.h"
#include "printing/document_renderer.h"
#include "printing/print_queue.h"
#include "printing/stream_connection.h"
#include "services/all_services.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

const TimePoint kNow = test::kPrintNow;

using Queue = test::PrintTerminal;

// A job of about 145,000 bytes, as long as a long bill on 80 mm paper.
QByteArray longJob() {
  QImage page(512, 2260, QImage::Format_ARGB32);
  page.fill(Qt::white);
  for (int y = 0; y < page.height(); y += 40) {
    for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, 0xFF000000u);
  }
  return encodeImage(page);
}

PrinterModel usbPrinter(const std::string& path) {
  return PrinterModel::create(path, PrinterPaperSize::mm80, PrinterConnectionType::usb, kNow);
}

// A printer that reads part of a job and then resets the connection has not printed it, however late
// the reset comes; one that reads everything and closes has.
TEST(NetworkPrinting, APrinterThatResetsBeforeTheEndHasNotPrintedTheJob) {
  const QByteArray job = longJob();
  ASSERT_GT(job.size(), 144'000);
  const struct {
    const char* mode;
    int resetAfter;
    bool printed;
  } cases[] = {{"drop", 100'000, false}, {"drop", 140'000, false}, {"drop", 144'000, false}, {"ok", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.resetAfter));
    test::PrinterProcess printer;
    ASSERT_TRUE(
        printer.start({QString::fromLatin1(c.mode)}, {QStringLiteral("--drop-after"), QString::number(c.resetAfter)}));
    Queue q;
    q.queue->send(PrinterModel::create(printer.address(), PrinterPaperSize::mm80, PrinterConnectionType::network, kNow),
                  job, QStringLiteral("Bill S5"));
    ASSERT_TRUE(test::waitUntil([&] { return q.settled(1); })) << printer.log().toStdString();
    EXPECT_EQ(q.sent.size(), c.printed ? 1u : 0u) << printer.log().toStdString();
    EXPECT_EQ(q.failed.size(), c.printed ? 0u : 1u);
    if (!c.printed) {
      EXPECT_TRUE(q.queue->failedJob(q.failed.front().job)) << "kept for Try again";
    } else {
      EXPECT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; }));
    }
  }
}

// A printer that stops taking data fails the job, and gets nothing more of it afterwards: what was still
// on its way is dropped, so that when it wakes up it does not print the rest of a job that is sent again.
TEST(NetworkPrinting, AStalledPrinterGetsNothingMoreOfTheJobItFailed) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  const int small = 4096;  // inherited by the accepted connection: the printer's side fills at once
  ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string target = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  Queue q;
  q.queue->setConnectionLimits({std::chrono::milliseconds(5000), std::chrono::milliseconds(300)});
  const QByteArray job = longJob();
  q.queue->send(PrinterModel::create(target, PrinterPaperSize::mm80, PrinterConnectionType::network, kNow), job,
                QStringLiteral("Bill S6"));
  int printer = -1;
  ASSERT_TRUE(test::waitUntil([&] {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1) printer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    return printer >= 0;
  }));
  ASSERT_TRUE(test::waitUntil([&] { return q.settled(1); }));
  ASSERT_EQ(q.failed.size(), 1u);
  int arrived = 0;
  ASSERT_EQ(::ioctl(printer, FIONREAD, &arrived), 0);

  // The printer wakes up and reads all it is given.
  std::size_t read = 0;
  char buffer[65536];
  for (int quiet = 0; quiet < 10;) {
    test::waitUntil([] { return false; }, std::chrono::milliseconds(20));  // lets the terminal's side run
    const ssize_t n = ::recv(printer, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      read += static_cast<std::size_t>(n);
      quiet = 0;
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      break;
    } else {
      ++quiet;
    }
  }
  EXPECT_LE(read, static_cast<std::size_t>(arrived)) << "of a job of " << job.size() << " bytes";
  ::close(printer);
  ::close(listener);
}

// A stream whose socket events the test makes (a Bluetooth radio cannot run here): the job's bytes go
// into a buffer, and closing waits for the test's disconnection or error.
class ScriptedStream final : public StreamConnection {
 public:
  ScriptedStream() : StreamConnection(ConnectionLimits{}, nullptr) {
    connect(this, &PrinterConnection::finished, this, [this](const QString& error) { reports.push_back(error); });
  }
  void connected() { onConnected(); }
  void written() { onBytesWritten(); }
  void disconnected() { onDisconnected(); }
  void error(const QString& message, bool peerClosed) { onError(message, peerClosed); }
  QStringList reports;
  bool closed = false;

 protected:
  QIODevice* device() override { return &buffer_; }
  void openDevice() override { buffer_.open(QIODevice::WriteOnly); }
  void closeDevice() override { closed = true; }
  qint64 pendingBytes() const override { return 0; }

 private:
  QBuffer buffer_;
};

// Once every byte is out and the job is closing, only the printer closing its end counts as printed; an
// error of any other kind then (the printer switched off or out of range) fails the job.
TEST(StreamPrinting, OnlyThePrinterClosingItsEndCompletesAClosingJob) {
  const struct {
    const char* name;
    std::function<void(ScriptedStream&)> end;
    QString report;
  } cases[] = {
      {"closed cleanly", [](ScriptedStream& s) { s.disconnected(); }, QString()},
      {"closed by the printer",
       [](ScriptedStream& s) {
         s.error(QStringLiteral("The remote host closed the connection"), true);
         s.disconnected();
       },
       QString()},
      {"lost while closing",
       [](ScriptedStream& s) {
         s.error(QStringLiteral("Host is down"), false);
         s.disconnected();
       },
       QStringLiteral("Host is down")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedStream stream;
    stream.start("job");
    stream.connected();
    stream.written();
    ASSERT_TRUE(stream.closed);
    c.end(stream);
    ASSERT_TRUE(test::waitUntil([&] { return !stream.reports.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(stream.reports.size(), 1);
    EXPECT_EQ(stream.reports.front(), c.report);
  }
}

// A FIFO stands in for the printer's device file; the test reads it as the printer would.
class FifoPrinter {
 public:
  explicit FifoPrinter(std::string path) : path_(std::move(path)) {
    ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
    fd_ = ok_ ? ::open(path_.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    // The smallest pipe: the writer has to wait for the printer almost at once.
    if (fd_ >= 0) ::fcntl(fd_, F_SETPIPE_SZ, 4096);
  }
  ~FifoPrinter() {
    stop();
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_ && fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Reads `chunk` bytes every `pause` until the writer has closed its end.
  void readSlowly(int chunk, std::chrono::milliseconds pause) {
    reader_ = std::thread([this, chunk, pause] {
      std::vector<char> buffer(static_cast<std::size_t>(chunk));
      bool seen = false;
      while (!stop_) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n > 0) {
          seen = true;
          std::lock_guard lock(mutex_);
          got_.append(buffer.data(), n);
        } else if (n == 0 && seen) {
          closed_ = true;
          return;
        }
        std::this_thread::sleep_for(pause);
      }
    });
  }
  // Reads whatever is there until the writer's end is closed; false when it is still open.
  bool drainUntilClosed() {
    char buffer[65536];
    for (int i = 0; i < 50; ++i) {
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 100);
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        std::lock_guard lock(mutex_);
        got_.append(buffer, n);
        i = 0;
      } else if (n == 0) {
        return true;
      }
    }
    return false;
  }
  void stop() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }
  QByteArray got() {
    std::lock_guard lock(mutex_);
    return got_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    got_.clear();
  }
  bool closed() const { return closed_; }

 private:
  std::string path_;
  bool ok_ = false;
  int fd_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> closed_ = false;
  std::mutex mutex_;
  QByteArray got_;
};

ConnectionLimits fifoLimits(std::chrono::milliseconds stall) {
  ConnectionLimits limits;
  limits.connectTimeout = std::chrono::milliseconds(100);
  limits.stallTimeout = stall;
  limits.acceptFifo = true;
  return limits;
}

// Slow but steady: the job takes many times the idle time-out and still counts as printed, once.
TEST(UsbPrinting, ASlowPrinterIsWrittenToTheEndAndReportedOnce) {
  test::TempDir dir;
  FifoPrinter printer((dir.path() / "lp0").string());
  ASSERT_TRUE(printer.ok());
  Queue q;
  q.queue->setConnectionLimits(fifoLimits(std::chrono::milliseconds(1000)));
  QByteArray job = longJob().left(60'000);
  printer.readSlowly(1024, std::chrono::milliseconds(10));
  q.queue->send(usbPrinter(printer.path()), job, QStringLiteral("Bill S9"));
  ASSERT_TRUE(test::waitUntil([&] { return q.settled(1); }));
  EXPECT_TRUE(q.failed.empty()) << q.failed.front().reason.toStdString();
  EXPECT_EQ(q.sent.size(), 1u);
  ASSERT_TRUE(test::waitUntil([&] { return printer.closed(); }));
  EXPECT_EQ(printer.got(), job);
}

// A printer that takes nothing is reported only once the writing has stopped, so trying again
// sends the job once more, not twice at the same time.
TEST(UsbPrinting, AStalledPrinterFailsAfterTheWritingStoppedAndTryAgainSendsItOnce) {
  test::TempDir dir;
  FifoPrinter printer((dir.path() / "lp0").string());
  ASSERT_TRUE(printer.ok());
  Queue q;
  q.queue->setConnectionLimits(fifoLimits(std::chrono::milliseconds(300)));
  const QByteArray job = longJob().left(50'000);
  q.queue->send(usbPrinter(printer.path()), job, QStringLiteral("KOT 4"));
  ASSERT_TRUE(test::waitUntil([&] { return q.settled(1); }));
  ASSERT_EQ(q.failed.size(), 1u);
  EXPECT_TRUE(q.sent.empty());
  EXPECT_TRUE(q.failed.front().reason.contains(QStringLiteral("took no data")))
      << q.failed.front().reason.toStdString();
  EXPECT_TRUE(printer.drainUntilClosed()) << "the job's writing had stopped when it was reported";
  EXPECT_LT(printer.got().size(), job.size());

  printer.clear();
  printer.readSlowly(4096, std::chrono::milliseconds(1));
  ASSERT_TRUE(q.queue->retry(q.failed.front().job));
  ASSERT_TRUE(test::waitUntil([&] { return q.settled(2); }));
  EXPECT_EQ(q.sent.size(), 1u);
  ASSERT_TRUE(test::waitUntil([&] { return printer.closed(); }));
  EXPECT_EQ(printer.got(), job);
}

// Only an existing device is written: a missing path is never created, a plain file never written.
TEST(UsbPrinting, OnlyAnExistingDeviceIsOpened) {
  test::TempDir dir;
  const std::string plain = (dir.path() / "plain.bin").string();
  {
    QFile f(QString::fromStdString(plain));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  FifoPrinter unread((dir.path() / "fifo").string());  // a FIFO is no device unless a test allows it
  ASSERT_TRUE(unread.ok());
  const std::string off = (dir.path() / "off").string();  // nobody reads it: a printer switched off
  ASSERT_EQ(::mkfifo(off.c_str(), 0600), 0);
  const std::string missing = (dir.path() / "usb" / "lp0").string();
  const std::string missingHere = (dir.path() / "lp9").string();
  const struct {
    std::string path;
    bool acceptFifo;
    const char* reason;
  } cases[] = {
      {missing, true, "there is no printer device"},     {missingHere, true, "there is no printer device"},
      {plain, true, "is not a printer device"},          {dir.path().string(), true, ""},
      {unread.path(), false, "is not a printer device"}, {off, true, "the printer is not connected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Queue q;
    ConnectionLimits limits = fifoLimits(std::chrono::milliseconds(300));
    limits.acceptFifo = c.acceptFifo;
    q.queue->setConnectionLimits(limits);
    q.queue->send(usbPrinter(c.path), QByteArray("\x1b\x40 hello", 8), QStringLiteral("KOT 1"));
    ASSERT_TRUE(test::waitUntil([&] { return q.settled(1); }));
    ASSERT_EQ(q.failed.size(), 1u);
    EXPECT_TRUE(q.failed.front().reason.contains(QString::fromLatin1(c.reason)))
        << q.failed.front().reason.toStdString();
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(std::filesystem::exists(missingHere));
  EXPECT_EQ(std::filesystem::file_size(plain), 0u);
  EXPECT_TRUE(std::filesystem::is_fifo(unread.path()));
}

}  // namespace
}  // namespace kelvora
