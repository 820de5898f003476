#include "printing/print_queue.h"

#include <QLoggingCategory>

#include "core/order/order_price_summary_model.h"
#include "services/printer_service.h"
#include "services/service_registry.h"
#include "services/tax_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/ticket_routing.h"

Q_LOGGING_CATEGORY(lcPrint, "kelvora.print")

namespace kelvora {

QString printerLabel(const PrinterModel& printer) {
  return QString::fromStdString(printer.address) + " (" + QString::fromUtf8(toName(printer.connectionType).data()) +
         ")";
}

PrintQueue::PrintQueue(ServiceRegistry& services, QObject* parent) : QObject(parent), services_(services) {}

PrintQueue::~PrintQueue() {
  for (auto& [id, entry] : running_) entry.second->abort();
}

void PrintQueue::print(const PrintDocument& document, const std::vector<PrinterModel>& printers, const QString& title) {
  if (printers.empty()) return;
  if (presenter_) {
    std::vector<PreviewRequest> requests;
    for (const auto& p : printers) requests.push_back({document, p, title});
    presenter_(std::move(requests));
    return;
  }
  for (const auto& p : printers) printNow(document, p, title);
}

int PrintQueue::printNow(const PrintDocument& document, const PrinterModel& printer, const QString& title) {
  const QImage image = renderDocument(document, captureRatio(printer.paperSize), images_);
  return send(printer, encodeImage(image), title);
}

int PrintQueue::send(const PrinterModel& printer, QByteArray bytes, const QString& title) {
  PrintJob job{nextId_++, printer, title, std::move(bytes)};
  startJob(job);
  return job.id;
}

void PrintQueue::startJob(const PrintJob& job) {
  auto connection = makePrinterConnection(job.printer, limits_, this).release();
  running_[job.id] = {job, connection};
  connect(connection, &PrinterConnection::finished, this, [this, id = job.id, connection](const QString& error) {
    connection->deleteLater();
    auto it = running_.find(id);
    if (it == running_.end()) return;
    PrintJob done = std::move(it->second.first);
    running_.erase(it);
    if (error.isEmpty()) {
      qCInfo(lcPrint) << "sent" << done.title << "to" << printerLabel(done.printer) << done.bytes.size() << "bytes";
      Q_EMIT jobSent(id);
      return;
    }
    qCWarning(lcPrint) << "could not print" << done.title << "on" << printerLabel(done.printer) << ":" << error;
    const QString label = printerLabel(done.printer);
    const QString title = done.title;
    failed_[id] = std::move(done);
    Q_EMIT jobFailed(id, label, title, error);
  });
  connection->start(job.bytes);
}

bool PrintQueue::retry(int jobId) {
  auto it = failed_.find(jobId);
  if (it == failed_.end()) return false;
  PrintJob job = std::move(it->second);
  failed_.erase(it);
  startJob(job);
  return true;
}

void PrintQueue::discard(int jobId) {
  failed_.erase(jobId);
}

std::optional<PrintJob> PrintQueue::failedJob(int jobId) const {
  auto it = failed_.find(jobId);
  if (it == failed_.end()) return std::nullopt;
  return it->second;
}

bool PrintQueue::printKot(const PosOrderModel& order, const KotModel& kot) {
  if (!kotInfo_) return false;
  auto info = kotInfo_(order);
  if (!info) return false;
  return printKot(order, kot, std::move(*info));
}

bool PrintQueue::printKot(const PosOrderModel& order, const KotModel& kot, KotTicketInfo info) {
  auto* groups = services_.find<TicketGroupService>();
  auto* map = services_.find<TicketProductService>();
  if (!groups || !map) return false;
  if (!info.groupOf) {
    info.groupOf = [groups, map](std::string_view productId) {
      const auto g = getTicketGroupByProduct(std::string(productId), *map, *groups);
      return KotGroupRef{g.id, g.name};
    };
  }
  const PrintDocument ticket = kotKot(kot, order, info);
  std::vector<PrinterModel> printers;
  for (const auto& g : groups->ticketGroups) {
    if (g.printer) printers.push_back(*g.printer);
  }
  print(ticket, printers, QString::fromStdString(kot.name));
  return true;
}

void PrintQueue::printBill(const PrintDocument& bill, const QString& title) {
  auto* printers = services_.find<PrinterService>();
  if (!printers) return;
  print(bill, printers->printers.items(), title);
}

void PrintQueue::generateAndPrintBill(const PosOrderModel& order, BillHeader header) {
  header.texts = billTexts_;
  std::vector<ServiceTaxModel> taxes;
  if (auto* tax = services_.find<TaxService>()) taxes = tax->serviceTaxList.items();
  const auto summary = OrderPriceSummaryModel::fromOrder(order, taxes);
  printBill(generateBill(order, summary, header), QStringLiteral("Bill ") + QString::fromStdString(order.countId));
}

void PrintQueue::generateAndPrintShift(const ShiftReportData& data) {
  printBill(generateShiftReport(data), QStringLiteral("Shift report"));
}

}  // namespace kelvora
