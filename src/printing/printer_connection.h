#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

#include "core/models/printer_model.h"

namespace kelvora {

// Time limits of one print job's connection.
struct ConnectionLimits {
  std::chrono::milliseconds connectTimeout{5000};
  // A printer that takes no byte for this long is treated as gone.
  std::chrono::milliseconds stallTimeout{10000};
  // After the last byte a network printer that keeps its end open is given this long to close it or
  // to break the connection off; when it does neither and has acknowledged every byte, the job is done.
  std::chrono::milliseconds closeWait{2000};
  // USB printers are character devices; tests stand a FIFO in for one.
  bool acceptFifo = false;
};

// One job's own connection to a printer: opens it, hands the bytes over, closes it and reports once.
// A job never shares or reuses another job's connection.
class PrinterConnection : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~PrinterConnection() override = default;
  // Starts connecting and sending; finished() follows exactly once, never synchronously.
  virtual void start(const QByteArray& bytes) = 0;
  // Stops the job without a report (the queue is shutting down).
  virtual void abort() = 0;

 Q_SIGNALS:
  // Empty error: every byte was taken by the printer and the connection closed cleanly. A failure is
  // reported only once nothing of the job is being written any more, so trying again never doubles it.
  void finished(const QString& error);
};

// "host" or "host:port" (IPv6 hosts in brackets, "[::1]:9100"); the port defaults to 9100.
struct NetworkAddress {
  QString host;
  quint16 port = 9100;
};
std::optional<NetworkAddress> parseNetworkAddress(const QString& address);

// The connection for the printer's transport: TCP for network, the device or system queue for usb,
// RFCOMM for bluetooth.
std::unique_ptr<PrinterConnection> makePrinterConnection(const PrinterModel& printer, ConnectionLimits limits,
                                                         QObject* parent = nullptr);

}  // namespace kelvora
