#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <string>

#include "core/clock.h"
#include "core/models/printer_model.h"

namespace kelvora {

class PrintQueue;

// Test pages sent straight to printers (no preview: the page is the check), and where each stands,
// by printer id: a printer's icon shows it busy while its page is on the way, ignores taps meanwhile,
// and then says whether the page arrived or why not.
class TestPagePrints : public QObject {
  Q_OBJECT
 public:
  enum class Phase { Idle, Sending, Sent, Failed };
  struct Status {
    Phase phase = Phase::Idle;
    QString text;  // what the screen says about it
  };

  TestPagePrints(PrintQueue& queue, const Clock& clock, QObject* parent = nullptr);

  // Sends a test page headed `heading` to the printer; false when one is already on its way to it.
  bool print(const PrinterModel& printer, const QString& heading);
  Status status(const std::string& printerId) const;
  bool busy(const std::string& printerId) const { return status(printerId).phase == Phase::Sending; }
  bool anyBusy() const;

 Q_SIGNALS:
  void changed(const QString& printerId);

 private:
  struct Job {
    std::string printerId;
    QString address;
  };
  PrintQueue& queue_;
  const Clock& clock_;
  std::map<int, Job> jobs_;
  std::map<std::string, Status> status_;
};

}  // namespace kelvora
