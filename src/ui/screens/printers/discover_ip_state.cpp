/*
 * Wraps a PortScanner and turns its signals into a found list and a status text. Each answering
 * host is appended to found_, and progress updates the status while the scanner runs. When the
 * scan finishes, a summary is written and runningChanged(false) is emitted. start() checks the
 * port and subnet before startHosts() runs the scanner.
 */
#include "ui/screens/printers/discover_ip_state.h"

namespace kelvora {

DiscoverIpState::DiscoverIpState(QObject* parent) : QObject(parent) {
  connect(&scanner_, &PortScanner::hostFound, this, [this](const QString& address) { found_.add(address); });
  connect(&scanner_, &PortScanner::progress, this, [this](int done, int total) {
    if (scanner_.running()) setStatus(QStringLiteral("Scanning… %1 of %2 addresses tried").arg(done).arg(total));
  });
  connect(&scanner_, &PortScanner::finished, this, [this](bool cancelled) {
    const auto n = found_.size();
    // The hint is added only to the finished text. With no hosts it reads "Scan finished: 0
    // printers found. Check that …", while a cancelled scan with one host reads "Scan stopped: 1
    // printer found."
    const QString printers = n == 1 ? QStringLiteral("1 printer found") : QStringLiteral("%1 printers found").arg(n);
    setStatus(cancelled ? QStringLiteral("Scan stopped: %1.").arg(printers)
                        : QStringLiteral("Scan finished: %1.").arg(printers) +
                              (n == 0 ? QStringLiteral(" Check that the printer is on and on this network.")
                                      : QStringLiteral(" Tap one to add it.")));
    Q_EMIT runningChanged(false);
  });
}

bool DiscoverIpState::start(const QString& prefix, const QString& port) {
  bool ok = false;
  const int number = port.trimmed().toInt(&ok);
  if (!ok || number < 1 || number > 65535) {
    setStatus(QStringLiteral("The port must be a number from 1 to 65535."));
    return false;
  }
  const QStringList hosts = PortScanner::subnetHosts(prefix);
  if (hosts.isEmpty()) {
    setStatus(QStringLiteral("The subnet must be three numbers from 0 to 255, such as 192.168.1."));
    return false;
  }
  return startHosts(hosts, static_cast<quint16>(number));
}

bool DiscoverIpState::startHosts(const QStringList& hosts, quint16 port) {
  if (scanner_.running()) return false;
  // Cleared before the scanner starts, so a failed start still empties the list;
  // runningChanged(true) is emitted only on success.
  found_.clear();
  if (!scanner_.start(hosts, port)) return false;
  Q_EMIT runningChanged(true);
  return true;
}

void DiscoverIpState::setStatus(QString status) {
  if (status == status_) return;
  status_ = std::move(status);
  Q_EMIT statusChanged(status_);
}

}  // namespace kelvora
