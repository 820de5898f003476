#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "common/temp_dir.h"
#include "core/clock.h"
#include "core/date_time.h"
#include "net/api_manager.h"
#include "printing/print_queue.h"
#include "services/all_services.h"
#include "services/service_registry.h"
#include "store/record_store.h"

namespace kelvora::test {

inline const TimePoint kPrintNow = fromLocal({2026, 12, 14, 19, 5, 9});

// A terminal's services on a fresh store with the print queue, recording what each job became.
struct PrintTerminal {
  struct Failure {
    int job;
    QString printer, title, reason;
  };

  TempDir dir;
  ManualClock clock{kPrintNow};
  std::unique_ptr<RecordStore> store = std::move(*RecordStore::open(dir.path() / "records.db"));
  ApiManager api{"http://127.0.0.1:1/api"};
  ServiceRegistry registry;
  PrintQueue* queue = nullptr;
  std::vector<int> sent;
  std::vector<Failure> failed;

  PrintTerminal() {
    addAllServices(registry, {*store, clock, api});
    registry.runReadySteps();
    queue = &registry.add<PrintQueue>(registry);
    QObject::connect(queue, &PrintQueue::jobSent, [this](int id) { sent.push_back(id); });
    QObject::connect(queue, &PrintQueue::jobFailed,
                     [this](int id, const QString& printer, const QString& title, const QString& reason) {
                       failed.push_back({id, printer, title, reason});
                     });
  }
  ~PrintTerminal() { store->flush(); }
  PrintTerminal(const PrintTerminal&) = delete;
  PrintTerminal& operator=(const PrintTerminal&) = delete;

  bool settled(std::size_t jobs) const { return sent.size() + failed.size() >= jobs; }
};

}  // namespace kelvora::test
