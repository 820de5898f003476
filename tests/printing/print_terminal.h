/*
 * Builds a terminal whose clock is fixed at kPrintNow. Its registry first runs its ready steps and
 * then gains a PrintQueue. The queue's jobSent and jobFailed signals append to sent and failed,
 * and tests poll settled until the expected number of jobs have ended either way.
 */
#pragma once

// A terminal's services on a fresh store with the print queue, recording what each job became.

#include <QObject>
#include <QString>

#include <vector>

#include "common/harness.h"
#include "core/date_time.h"
#include "printing/print_queue.h"

namespace kelvora::test {

inline const TimePoint kPrintNow = fromLocal({2026, 12, 14, 19, 5, 9});

struct PrintTerminal : TestTerminal {
  struct Failure {
    int job;
    QString printer, title, reason;
  };

  PrintQueue* queue = nullptr;
  std::vector<int> sent;
  std::vector<Failure> failed;

  explicit PrintTerminal(std::string apiUrl = kUnreachableApi)
      : TestTerminal(TerminalOptions{.apiUrl = std::move(apiUrl), .now = kPrintNow}) {
    registry.runReadySteps();
    queue = &registry.add<PrintQueue>(registry);
    QObject::connect(queue, &PrintQueue::jobSent, [this](int id) { sent.push_back(id); });
    QObject::connect(queue, &PrintQueue::jobFailed,
                     [this](int id, const QString& printer, const QString& title, const QString& reason) {
                       failed.push_back({id, printer, title, reason});
                     });
  }

  // The sum counts finished jobs of both kinds, and >= means an extra report after the wait began
  // never makes the wait hang.
  bool settled(std::size_t jobs) const { return sent.size() + failed.size() >= jobs; }
};

}  // namespace kelvora::test
