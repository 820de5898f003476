/*
 * Drives one job over a stream device with a single timer and three flags. start arms the connect
 * time-out and opens the device; onConnected writes every byte and switches the timer to the stall
 * time-out, which each onBytesWritten restarts until nothing is pending. Then closing_ is set and
 * finishSending closes the device, so the disconnection that follows reports success. Any other
 * disconnection, error or timer expiry goes through fail, and done_ lets finish run only once and
 * silences every later event, abort included.
 */
#include "printing/stream_connection.h"

namespace kelvora {

StreamConnection::StreamConnection(ConnectionLimits limits, QObject* parent)
    : PrinterConnection(parent), limits_(limits) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!connected_) {
      // The connect time-out is shown in seconds: 5000 ms reads "no answer within 5 s".
      fail(QStringLiteral("no answer within %1 s").arg(limits_.connectTimeout.count() / 1000.0));
    } else {
      fail(QStringLiteral("the printer stopped taking data"));
    }
  });
}

void StreamConnection::start(const QByteArray& bytes) {
  bytes_ = bytes;
  timer_.start(limits_.connectTimeout);
  openDevice();
}

void StreamConnection::abort() {
  done_ = true;
  timer_.stop();
  closeDevice();
}

void StreamConnection::onConnected() {
  if (done_) return;
  connected_ = true;
  timer_.start(limits_.stallTimeout);
  device()->write(bytes_);
}

void StreamConnection::onBytesWritten() {
  if (done_ || closing_) return;
  timer_.start(limits_.stallTimeout);
  if (pendingBytes() == 0) {
    closing_ = true;
    // Stopped here and restarted by the default finishSending, so the wait for the close starts
    // with a full stall time-out.
    timer_.stop();
    finishSending();
  }
}

void StreamConnection::finishSending() {
  timer_.start(limits_.stallTimeout);
  closeDevice();
}

void StreamConnection::onDisconnected() {
  if (done_) return;
  // With closing_ set, a disconnection means every byte went out, so finish gets an empty error,
  // which reports success.
  if (closing_)
    finish({});
  else
    fail(connected_ ? QStringLiteral("the printer closed the connection") : QStringLiteral("could not connect"));
}

void StreamConnection::onError(const QString& message, bool peerClosed) {
  // The peer closing after every byte went out is the normal end of a job.
  if (closing_ && peerClosed) return;
  fail(message);
}

void StreamConnection::fail(const QString& message) {
  if (done_) return;
  closeDevice();
  finish(message.isEmpty() ? QStringLiteral("failed") : message);
}

void StreamConnection::finish(const QString& error) {
  if (done_) return;
  done_ = true;
  timer_.stop();
  // Reported on the next turn so that no caller is re-entered from inside its own call.
  QMetaObject::invokeMethod(
      this, [this, error] { Q_EMIT finished(error); }, Qt::QueuedConnection);
}

}  // namespace kelvora
