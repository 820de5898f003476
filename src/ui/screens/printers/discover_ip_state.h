#pragma once

#include <QObject>
#include <QString>

#include "core/observable.h"
#include "printing/port_scanner.h"

namespace kelvora {

// The subnet scan of "Discover IP" without a widget: which subnet and port, the scan's progress, and
// the printers that answered. One scan at a time; a second start while one runs is ignored.
class DiscoverIpState : public QObject {
  Q_OBJECT
 public:
  explicit DiscoverIpState(QObject* parent = nullptr);

  PortScanner& scanner() { return scanner_; }
  const ObservableList<QString>& found() const { return found_; }

  // Scans the 254 hosts of `prefix` ("192.168.1") on `port`; false with status() saying why when it
  // cannot start.
  bool start(const QString& prefix, const QString& port);
  // Scans the given hosts (a single host, loopback in tests).
  bool startHosts(const QStringList& hosts, quint16 port);
  void cancel() { scanner_.cancel(); }
  bool running() const { return scanner_.running(); }
  QString status() const { return status_; }

 Q_SIGNALS:
  void statusChanged(const QString& status);
  void runningChanged(bool running);

 private:
  void setStatus(QString status);
  PortScanner scanner_;
  ObservableList<QString> found_;
  QString status_;
};

}  // namespace kelvora
