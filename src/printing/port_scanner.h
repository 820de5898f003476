#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>

#include <chrono>
#include <vector>

namespace kelvora {

// How hard a scan may press on the network: at most `concurrency` connection attempts at once, each
// given up after `timeout`.
struct ScanLimits {
  int concurrency = 32;
  std::chrono::milliseconds timeout{800};
};

// Looks for receipt printers by trying a TCP connection to one port on each host of a list (a /24
// subnet is 254 hosts): bounded in the attempts it runs at once and in how long each may take, and
// cancellable at any moment. A host that accepts the connection is reported and the connection closed
// at once; nothing is sent to it.
class PortScanner : public QObject {
  Q_OBJECT
 public:
  explicit PortScanner(QObject* parent = nullptr);
  ~PortScanner() override;

  void setLimits(ScanLimits limits) { limits_ = limits; }
  const ScanLimits& limits() const { return limits_; }

  // Starts a scan; false (and nothing started) while one runs or when there is nothing to scan.
  bool start(const QStringList& hosts, quint16 port);
  // Stops every attempt at once; finished(true) follows when a scan was running.
  void cancel();

  bool running() const { return running_; }
  int total() const { return static_cast<int>(hosts_.size()); }
  int done() const { return done_; }
  int inFlight() const { return static_cast<int>(probes_.size()); }
  // The most attempts that ran at once during the last scan.
  int maxInFlight() const { return maxInFlight_; }
  // "host:port" of every host that answered, in the order they answered.
  const QStringList& found() const { return found_; }

  // "192.168.1" -> 192.168.1.1 ... 192.168.1.254; empty when the prefix is not three numbers 0-255.
  static QStringList subnetHosts(const QString& prefix);
  // The first three numbers of this machine's first IPv4 address that is not loopback ("192.168.1"),
  // or "127.0.0" when it has none.
  static QString localSubnetPrefix();

 Q_SIGNALS:
  void hostFound(const QString& address);
  void progress(int done, int total);
  void finished(bool cancelled);

 private:
  struct Probe {
    QPointer<QTcpSocket> socket;
    QString host;
  };
  void launchMore();
  void settle(QTcpSocket* socket, bool answered);

  ScanLimits limits_;
  QStringList hosts_;
  quint16 port_ = 9100;
  int next_ = 0;
  int done_ = 0;
  int maxInFlight_ = 0;
  bool running_ = false;
  std::vector<Probe> probes_;
  QStringList found_;
};

}  // namespace kelvora
