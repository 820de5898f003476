#pragma once

#include <QIODevice>
#include <QPointer>
#include <QTimer>

#include "printing/printer_connection.h"

namespace kelvora {

// Writes a job over a stream socket (TCP or RFCOMM): connect within the time-out, write with a stall
// time-out, close, report.
class StreamConnection : public PrinterConnection {
  Q_OBJECT
 public:
  StreamConnection(ConnectionLimits limits, QObject* parent);
  void start(const QByteArray& bytes) override;
  void abort() override;

 protected:
  virtual QIODevice* device() = 0;
  virtual void openDevice() = 0;
  virtual void closeDevice() = 0;
  virtual qint64 pendingBytes() const = 0;
  // Every byte is out of the socket's own buffer: close and report. By default the device is closed
  // and its disconnection ends the job.
  virtual void finishSending();
  // Called by subclasses on their socket's events.
  void onConnected();
  void onBytesWritten();
  void onDisconnected();
  // While the job is closing, only the printer closing its end (`peerClosed`) is its normal end; any
  // other error then still fails it.
  void onError(const QString& message, bool peerClosed = false);
  void fail(const QString& message);
  void finish(const QString& error);
  const ConnectionLimits& limits() const { return limits_; }
  QString target_;

 private:
  ConnectionLimits limits_;
  QByteArray bytes_;
  QTimer timer_;
  bool connected_ = false;
  bool closing_ = false;
  bool done_ = false;
};

}  // namespace kelvora
