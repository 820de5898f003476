#include "printing/printer_connection.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBluetoothAddress>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "printing/stream_connection.h"

namespace kelvora {

namespace {

// Keeps the kernel's share of a job small, so that a printer that stops reading is noticed.
constexpr int kSendBuffer = 16 * 1024;

class TcpConnection final : public StreamConnection {
 public:
  TcpConnection(NetworkAddress address, ConnectionLimits limits, QObject* parent)
      : StreamConnection(limits, parent), address_(std::move(address)), socket_(new QTcpSocket(this)) {
    target_ = address_.host + ":" + QString::number(address_.port);
    connect(socket_, &QTcpSocket::connected, this, [this] {
      socket_->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBuffer);
      onConnected();
    });
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] { onBytesWritten(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { onDisconnected(); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] { onError(socket_->errorString()); });
    check_.setInterval(kCheckInterval);
    connect(&check_, &QTimer::timeout, this, [this] { checkClosing(); });
  }
  ~TcpConnection() override { release(); }

 protected:
  QIODevice* device() override { return socket_; }
  void openDevice() override { socket_->connectToHost(address_.host, address_.port); }
  // Only a failed or abandoned job closes here (a complete one half-closes in finishSending). The
  // connection is reset, not closed in order: what is still queued for the printer is dropped, so a
  // printer that wakes up later does not print the rest of a job that is reported failed and sent again.
  void closeDevice() override {
    if (fd_ >= 0) {
      resetOnClose(fd_);
      release();
      return;
    }
    if (socket_->state() == QAbstractSocket::UnconnectedState) {
      // Already closed: onDisconnected will not come again.
      QMetaObject::invokeMethod(
          this, [this] { onDisconnected(); }, Qt::QueuedConnection);
      return;
    }
    if (socket_->socketDescriptor() >= 0) resetOnClose(static_cast<int>(socket_->socketDescriptor()));
    QObject::disconnect(socket_, nullptr, this, nullptr);
    socket_->abort();
  }
  qint64 pendingBytes() const override { return socket_->bytesToWrite(); }

  // The bytes may still sit in the kernel's buffers, and a printer that resets the connection later
  // has not printed the job. So: half-close, then wait for the printer's own close (or its reset)
  // while the unacknowledged bytes drain; a printer that keeps its end open is done once it has
  // acknowledged every byte and said nothing for a short while.
  void finishSending() override {
    // Our own descriptor of the socket, so that Qt can let go of its one without closing the connection.
    fd_ = ::fcntl(static_cast<int>(socket_->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
      fail(QStringLiteral("could not close the connection (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
      return;
    }
    QObject::disconnect(socket_, nullptr, this, nullptr);
    socket_->abort();
    if (::shutdown(fd_, SHUT_WR) != 0) {
      brokenOff(errno);  // the printer reset the connection before the last bytes were out
      return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPeer(); });
    since_.start();
    lastProgress_.start();
    unacknowledged_ = outQueue();
    check_.start();
  }

 private:
  static constexpr std::chrono::milliseconds kCheckInterval{50};

  int outQueue() const {
    int queued = 0;
    if (::ioctl(fd_, SIOCOUTQ, &queued) != 0) return -1;
    return queued;
  }

  void readPeer() {
    char buffer[4096];
    while (fd_ >= 0) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) continue;  // status bytes a printer may send back; not needed
      if (n == 0) {
        // The printer closed its end: nothing more to read, the unacknowledged bytes decide.
        peerClosed_ = true;
        notifier_->setEnabled(false);
        checkClosing();
        return;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        brokenOff(errno);
      }
      return;
    }
  }

  void checkClosing() {
    if (fd_ < 0) return;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
      brokenOff(error);
      return;
    }
    const int queued = outQueue();
    if (queued < 0) {
      brokenOff(errno);
      return;
    }
    if (queued < unacknowledged_) lastProgress_.restart();
    unacknowledged_ = queued;
    if (queued == 0 && (peerClosed_ || std::chrono::milliseconds(since_.elapsed()) >= limits().closeWait)) {
      release();
      finish({});
      return;
    }
    if (std::chrono::milliseconds(lastProgress_.elapsed()) >= limits().stallTimeout) {
      fail(peerClosed_ ? QStringLiteral("the printer closed the connection before taking the whole job")
                       : QStringLiteral("the printer stopped taking data"));
    }
  }

  static void resetOnClose(int fd) {
    const linger reset{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }

  void brokenOff(int error) {
    fail(QStringLiteral("the printer broke off the connection before the job was complete (%1)")
             .arg(QString::fromLocal8Bit(std::strerror(error))));
  }

  void release() {
    check_.stop();
    delete notifier_;
    notifier_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  NetworkAddress address_;
  QTcpSocket* socket_;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer check_;
  QElapsedTimer since_;
  QElapsedTimer lastProgress_;
  int unacknowledged_ = 0;
  bool peerClosed_ = false;
};

class BluetoothConnection final : public StreamConnection {
 public:
  BluetoothConnection(QString address, ConnectionLimits limits, QObject* parent)
      : StreamConnection(limits, parent),
        address_(std::move(address)),
        socket_(new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this)) {
    target_ = address_;
    connect(socket_, &QBluetoothSocket::connected, this, [this] { onConnected(); });
    connect(socket_, &QBluetoothSocket::bytesWritten, this, [this] { onBytesWritten(); });
    connect(socket_, &QBluetoothSocket::disconnected, this, [this] { onDisconnected(); });
    connect(socket_, &QBluetoothSocket::errorOccurred, this, [this](QBluetoothSocket::SocketError error) {
      onError(socket_->errorString(), error == QBluetoothSocket::SocketError::RemoteHostClosedError);
    });
  }

 protected:
  QIODevice* device() override { return socket_; }
  void openDevice() override {
    const QBluetoothAddress address(address_);
    if (address.isNull()) {
      fail(QStringLiteral("not a Bluetooth address"));
      return;
    }
    socket_->connectToService(address, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
  }
  void closeDevice() override {
    if (socket_->state() == QBluetoothSocket::SocketState::UnconnectedState) {
      QMetaObject::invokeMethod(
          this, [this] { onDisconnected(); }, Qt::QueuedConnection);
      return;
    }
    socket_->disconnectFromService();
  }
  qint64 pendingBytes() const override { return socket_->bytesToWrite(); }

 private:
  QString address_;
  QBluetoothSocket* socket_;
};

// Writes a job to a printer's device file. Only an existing character device is opened (never
// created); the bytes go in chunks, and the job fails only when the printer took nothing for the stall
// time-out, after the writing has stopped. Runs on a worker thread, since a device can be slow.
QString writeToDevice(const QString& path, const QByteArray& bytes, const ConnectionLimits& limits,
                      const std::atomic<bool>& stop) {
  constexpr qint64 kChunk = 4096;
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return QStringLiteral("there is no printer device %1").arg(path);
    if (error == ENXIO || error == ENODEV) return QStringLiteral("the printer is not connected");
    return QString::fromLocal8Bit(std::strerror(error));
  }
  struct stat info {};
  const bool device =
      ::fstat(fd, &info) == 0 && (S_ISCHR(info.st_mode) || (limits.acceptFifo && S_ISFIFO(info.st_mode)));
  if (!device) {
    ::close(fd);
    return QStringLiteral("%1 is not a printer device").arg(path);
  }
  // A printer that goes away must not end the program: a write then fails with EPIPE instead.
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  QString error;
  qint64 written = 0;
  QElapsedTimer idle;
  idle.start();
  while (written < bytes.size() && error.isEmpty()) {
    if (stop.load()) {
      error = QStringLiteral("stopped");
      break;
    }
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, 100);  // short turns, so that a stop is noticed
    if (ready < 0 && errno != EINTR) error = QString::fromLocal8Bit(std::strerror(errno));
    if (ready > 0 && (p.revents & POLLOUT)) {
      const ssize_t n = ::write(fd, bytes.constData() + written, std::min(kChunk, bytes.size() - written));
      if (n > 0) {
        written += n;
        idle.restart();
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        error = errno == EPIPE ? QStringLiteral("the printer went away") : QString::fromLocal8Bit(std::strerror(errno));
      }
    } else if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      error = QStringLiteral("the printer went away");
    }
    if (error.isEmpty() && std::chrono::milliseconds(idle.elapsed()) >= limits.stallTimeout) {
      error = QStringLiteral("the printer took no data for %1 s").arg(limits.stallTimeout.count() / 1000.0);
    }
  }
  if (::close(fd) != 0 && error.isEmpty()) error = QString::fromLocal8Bit(std::strerror(errno));
  timespec none{};
  while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return error;
}

// A USB printer by its device file.
class DeviceConnection final : public PrinterConnection {
 public:
  DeviceConnection(QString path, ConnectionLimits limits, QObject* parent)
      : PrinterConnection(parent), path_(std::move(path)), limits_(limits) {}
  void start(const QByteArray& bytes) override {
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] { report(watcher->result()); });
    watcher->setFuture(QtConcurrent::run([path = path_, bytes, limits = limits_, stop = stop_]() -> QString {
      return writeToDevice(path, bytes, limits, *stop);
    }));
  }
  void abort() override {
    done_ = true;
    stop_->store(true);
  }

 private:
  void report(const QString& error) {
    if (done_) return;
    done_ = true;
    Q_EMIT finished(error);
  }
  QString path_;
  ConnectionLimits limits_;
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  bool done_ = false;
};

// A USB printer known to the system by its queue name: the job goes to the print spooler raw.
class QueueConnection final : public PrinterConnection {
 public:
  QueueConnection(QString queue, ConnectionLimits limits, QObject* parent)
      : PrinterConnection(parent), queue_(std::move(queue)), limits_(limits), process_(new QProcess(this)) {}
  void start(const QByteArray& bytes) override {
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
      if (status != QProcess::NormalExit || code != 0) {
        const QString err = QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
        report(err.isEmpty() ? QStringLiteral("the print spooler refused the job") : err);
      } else {
        report({});
      }
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
      if (e == QProcess::FailedToStart) report(QStringLiteral("no print spooler (lp) on this system"));
    });
    connect(&timer_, &QTimer::timeout, this, [this] {
      process_->kill();
      report(QStringLiteral("the print spooler did not answer"));
    });
    timer_.setSingleShot(true);
    timer_.start(limits_.stallTimeout + limits_.connectTimeout);
    // The queue name is one argument and cannot be read as an option.
    process_->start(QStringLiteral("lp"), {QStringLiteral("-d"), queue_, QStringLiteral("-o"), QStringLiteral("raw"),
                                           QStringLiteral("--"), QStringLiteral("-")});
    process_->write(bytes);
    process_->closeWriteChannel();
  }
  void abort() override {
    done_ = true;
    process_->kill();
  }

 private:
  void report(const QString& error) {
    if (done_) return;
    done_ = true;
    timer_.stop();
    QMetaObject::invokeMethod(
        this, [this, error] { Q_EMIT finished(error); }, Qt::QueuedConnection);
  }
  QString queue_;
  ConnectionLimits limits_;
  QProcess* process_;
  QTimer timer_;
  bool done_ = false;
};

// A connection that fails at once, for an address that cannot be used.
class FailedConnection final : public PrinterConnection {
 public:
  FailedConnection(QString error, QObject* parent) : PrinterConnection(parent), error_(std::move(error)) {}
  void start(const QByteArray&) override {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT finished(error_); }, Qt::QueuedConnection);
  }
  void abort() override {}

 private:
  QString error_;
};

}  // namespace

std::optional<NetworkAddress> parseNetworkAddress(const QString& text) {
  const QString address = text.trimmed();
  if (address.isEmpty()) return std::nullopt;
  NetworkAddress out;
  QString portText;
  if (address.startsWith('[')) {
    const auto close = address.indexOf(']');
    if (close < 0) return std::nullopt;
    out.host = address.mid(1, close - 1);
    const QString rest = address.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(':')) return std::nullopt;
      portText = rest.mid(1);
    }
  } else if (address.count(':') == 1) {
    out.host = address.section(':', 0, 0);
    portText = address.section(':', 1);
  } else {
    out.host = address;  // a host name, an IPv4 address or a bare IPv6 address
  }
  if (out.host.isEmpty()) return std::nullopt;
  if (!portText.isNull()) {
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    if (!ok || port == 0 || port > 65535) return std::nullopt;
    out.port = static_cast<quint16>(port);
  }
  return out;
}

std::unique_ptr<PrinterConnection> makePrinterConnection(const PrinterModel& printer, ConnectionLimits limits,
                                                         QObject* parent) {
  const QString address = QString::fromStdString(printer.address).trimmed();
  switch (printer.connectionType) {
    case PrinterConnectionType::network:
      if (auto parsed = parseNetworkAddress(address)) return std::make_unique<TcpConnection>(*parsed, limits, parent);
      return std::make_unique<FailedConnection>(QStringLiteral("not a network address"), parent);
    case PrinterConnectionType::bluetooth:
      return std::make_unique<BluetoothConnection>(address, limits, parent);
    case PrinterConnectionType::usb: {
      if (address.startsWith('/')) return std::make_unique<DeviceConnection>(address, limits, parent);
      static const QRegularExpression queueName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.@-]*$"));
      if (queueName.match(address).hasMatch()) return std::make_unique<QueueConnection>(address, limits, parent);
      return std::make_unique<FailedConnection>(QStringLiteral("not a printer device or queue name"), parent);
    }
  }
  return std::make_unique<FailedConnection>(QStringLiteral("unknown connection type"), parent);
}

}  // namespace kelvora
