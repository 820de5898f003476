/*
 * Probes a list of hosts on one TCP port through a sliding window of sockets. start resets the
 * counters and calls launchMore, which opens sockets until the concurrency limit is reached. Each
 * socket ends in settle, through connected, errorOccurred or its own timer; settle records a hit,
 * reports progress and launches the next host. When done_ reaches total the scan finishes with
 * false, and cancel tears down the open probes and finishes with true.
 */
#include "printing/port_scanner.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTimer>

#include <algorithm>

namespace kelvora {

PortScanner::PortScanner(QObject* parent) : QObject(parent) {}

PortScanner::~PortScanner() {
  for (auto& probe : probes_) {
    if (probe.socket) {
      // The socket is disconnected before abort, so abort's error signal cannot call settle while
      // the scanner is being destroyed.
      probe.socket->disconnect(this);
      probe.socket->abort();
    }
  }
}

bool PortScanner::start(const QStringList& hosts, quint16 port) {
  if (running_ || hosts.isEmpty()) return false;
  hosts_ = hosts;
  port_ = port;
  next_ = 0;
  done_ = 0;
  maxInFlight_ = 0;
  found_.clear();
  running_ = true;
  Q_EMIT progress(0, total());
  launchMore();
  return true;
}

void PortScanner::cancel() {
  if (!running_) return;
  running_ = false;
  // probes_ is emptied first, so the list is already clear while its sockets are aborted.
  auto probes = std::move(probes_);
  probes_.clear();
  for (auto& probe : probes) {
    if (!probe.socket) continue;
    probe.socket->disconnect(this);
    probe.socket->abort();
    probe.socket->deleteLater();
  }
  Q_EMIT finished(true);
}

void PortScanner::launchMore() {
  // The limit is at least 1, so a zero or negative concurrency cannot stall the scan.
  const int concurrency = std::max(1, limits_.concurrency);
  while (running_ && next_ < total() && inFlight() < concurrency) {
    const QString host = hosts_[next_++];
    auto* socket = new QTcpSocket(this);
    probes_.push_back({socket, host});
    // maxInFlight_ is recorded after each launch, while the window is at its fullest.
    maxInFlight_ = std::max(maxInFlight_, inFlight());
    connect(socket, &QTcpSocket::connected, this, [this, socket] { settle(socket, true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { settle(socket, false); });
    // The attempt's own time limit; the timer goes with the socket.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, socket] { settle(socket, false); });
    timer->start(limits_.timeout);
    // Whichever of connected, errorOccurred or the timer comes first settles the probe, and the
    // later ones find it gone.
    socket->connectToHost(host, port_);
  }
}

void PortScanner::settle(QTcpSocket* socket, bool answered) {
  const auto it = std::ranges::find_if(probes_, [socket](const Probe& p) { return p.socket == socket; });
  if (it == probes_.end()) return;  // already settled (an error after a time-out, say)
  const QString host = it->host;
  probes_.erase(it);
  // The socket is disconnected before abort, so the abort's error does not re-enter settle;
  // deleteLater removes its timer along with it.
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  ++done_;
  if (answered) {
    // A host containing ':' is taken as IPv6 and bracketed, so "::1" on port 9100 becomes
    // "[::1]:9100".
    const QString address = host.contains(':') ? QStringLiteral("[%1]:%2").arg(host).arg(port_)
                                               : QStringLiteral("%1:%2").arg(host).arg(port_);
    found_ << address;
    Q_EMIT hostFound(address);
  }
  Q_EMIT progress(done_, total());
  if (!running_) return;
  // When the last host is settled the scan ends; otherwise the freed slot goes to the next host.
  if (done_ == total()) {
    running_ = false;
    Q_EMIT finished(false);
    return;
  }
  launchMore();
}

QStringList PortScanner::subnetHosts(const QString& prefix) {
  const QStringList parts = prefix.trimmed().split('.');
  if (parts.size() != 3) return {};
  for (const auto& part : parts) {
    bool ok = false;
    const int n = part.toInt(&ok);
    if (!ok || n < 0 || n > 255 || part.isEmpty() || part.size() > 3) return {};
  }
  QStringList hosts;
  const QString base = parts.join('.');
  // Hosts .0 and .255 are skipped, which gives 254 addresses.
  for (int i = 1; i <= 254; ++i) hosts << QStringLiteral("%1.%2").arg(base).arg(i);
  return hosts;
}

QString PortScanner::localSubnetPrefix() {
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback()) continue;
    const QStringList parts = address.toString().split('.');
    // The first non-loopback IPv4 address in allAddresses order supplies the prefix.
    if (parts.size() == 4) return parts.mid(0, 3).join('.');
  }
  return QStringLiteral("127.0.0");
}

}  // namespace kelvora
