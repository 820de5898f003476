/*
 * Tracks test pages per printer id. print marks the printer Sending, queues the page, and maps the
 * queue's job id to the printer. The queue's jobSent and jobFailed signals then turn that status
 * into Sent or Failed. Every status change emits changed with the printer id so the screen can
 * repaint that card.
 */
#include "ui/screens/printers/test_page_prints.h"

#include "core/date_time.h"
#include "core/print/test_page_layout.h"
#include "printing/print_queue.h"

namespace kelvora {

TestPagePrints::TestPagePrints(PrintQueue& queue, const Clock& clock, QObject* parent)
    : QObject(parent), queue_(queue), clock_(clock) {
  connect(&queue_, &PrintQueue::jobSent, this, [this](int id) {
    const auto it = jobs_.find(id);
    // Jobs not started here are not in jobs_ and are ignored.
    if (it == jobs_.end()) return;
    const Job job = it->second;
    // A delivered job is forgotten, so later signals under its id are ignored.
    jobs_.erase(it);
    status_[job.printerId] = {Phase::Sent, QStringLiteral("Test page printed on %1.").arg(job.address)};
    Q_EMIT changed(QString::fromStdString(job.printerId));
  });
  connect(&queue_, &PrintQueue::jobFailed, this, [this](int id, const QString&, const QString&, const QString& reason) {
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) return;
    // The job stays known: a retry from the print failure message reports under the same id.
    status_[it->second.printerId] = {
        Phase::Failed, QStringLiteral("The test page did not reach %1: %2").arg(it->second.address, reason)};
    Q_EMIT changed(QString::fromStdString(it->second.printerId));
  });
}

bool TestPagePrints::print(const PrinterModel& printer, const QString& heading) {
  // A printer whose last page is still Sending refuses another page; Sent and Failed printers
  // accept a new one.
  if (busy(printer.id)) return false;
  const PrintDocument page = testPageDocument(printer, heading.toStdString(), toLongDateTime(clock_.now()));
  status_[printer.id] = {Phase::Sending, QStringLiteral("Printing a test page…")};
  Q_EMIT changed(QString::fromStdString(printer.id));
  const int id = queue_.printNow(page, printer, QStringLiteral("Test page"));
  jobs_[id] = {printer.id, QString::fromStdString(printer.address)};
  return true;
}

TestPagePrints::Status TestPagePrints::status(const std::string& printerId) const {
  const auto it = status_.find(printerId);
  return it == status_.end() ? Status{} : it->second;
}

bool TestPagePrints::anyBusy() const {
  // True if any printer is Sending; Idle, Sent and Failed do not count.
  for (const auto& [id, s] : status_) {
    if (s.phase == Phase::Sending) return true;
  }
  return false;
}

}  // namespace kelvora
