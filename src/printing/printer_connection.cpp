#include "printing/printer_connection.h"

#include <QBluetoothAddress>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>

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
  }

 protected:
  QIODevice* device() override { return socket_; }
  void openDevice() override { socket_->connectToHost(address_.host, address_.port); }
  void closeDevice() override {
    if (socket_->state() == QAbstractSocket::UnconnectedState) {
      // Already closed: onDisconnected will not come again.
      QMetaObject::invokeMethod(
          this, [this] { onDisconnected(); }, Qt::QueuedConnection);
      return;
    }
    socket_->disconnectFromHost();
  }
  qint64 pendingBytes() const override { return socket_->bytesToWrite(); }

 private:
  NetworkAddress address_;
  QTcpSocket* socket_;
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
    connect(socket_, &QBluetoothSocket::errorOccurred, this, [this] { onError(socket_->errorString()); });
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

// A USB printer by its device file: written on a worker thread, since a device write can block.
class DeviceConnection final : public PrinterConnection {
 public:
  DeviceConnection(QString path, ConnectionLimits limits, QObject* parent)
      : PrinterConnection(parent), path_(std::move(path)), limits_(limits) {}
  void start(const QByteArray& bytes) override {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { report(QStringLiteral("the printer stopped taking data")); });
    timer_.start(limits_.stallTimeout + limits_.connectTimeout);
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] { report(watcher->result()); });
    watcher->setFuture(QtConcurrent::run([path = path_, bytes]() -> QString {
      QFile device(path);
      if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return device.errorString();
      qint64 written = 0;
      while (written < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) return device.errorString();
        written += n;
      }
      return {};
    }));
  }
  void abort() override { done_ = true; }

 private:
  void report(const QString& error) {
    if (done_) return;
    done_ = true;
    timer_.stop();
    QMetaObject::invokeMethod(
        this, [this, error] { Q_EMIT finished(error); }, Qt::QueuedConnection);
  }
  QString path_;
  ConnectionLimits limits_;
  QTimer timer_;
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
