/*
 * Turns bills, kitchen tickets and shift reports into print documents and sends them to printers
 * as ESC/POS jobs. Every document passes through print. When a preview presenter is set, print
 * hands it one request per printer; otherwise it renders, encodes and starts one PrintJob per
 * printer. Running jobs sit in running_ with their connection until it reports finished, and
 * failed ones move to failed_, where retry restarts them and discard drops them. Header and report
 * data come from the registry's services, and a bill with a logo waits on the image cache before
 * printing.
 */
#include "printing/print_queue.h"

#include <QLoggingCategory>

#include "core/order/order_price_summary_model.h"
#include "core/shift/shift_report_data.h"
#include "services/new_branch_service.h"
#include "services/printer_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "services/table_service.h"
#include "services/tax_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/ticket_routing.h"
#include "services/timer_service.h"

Q_LOGGING_CATEGORY(lcPrint, "kelvora.print")

namespace kelvora {

namespace {

// Returns null when the key is missing or its value is not an object.
const json::object* objectMember(const json::object& map, std::string_view key) {
  const auto* v = map.if_contains(key);
  return v && v->is_object() ? &v->get_object() : nullptr;
}

// Gives an empty string for a null map, a missing key or a value that is not a string.
std::string textMember(const json::object* map, std::string_view key) {
  if (!map) return {};
  const auto* v = map->if_contains(key);
  return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// The table an order is seated at, from the floor plan's index by order.
std::optional<TablePlace> tableOfOrder(const TableService& tables, const std::string& localId) {
  const auto place = tables.tableByOrderId(localId);
  if (!place) return std::nullopt;
  return TablePlace{place->group.name, place->table.name};
}

// Example: notPrinted("bill", "no branch is selected.") gives "The bill was not printed: no branch
// is selected."
QString notPrinted(const QString& what, const QString& why) {
  return QStringLiteral("The %1 was not printed: %2").arg(what, why);
}

}  // namespace

std::optional<QString> noBillingPrinter(const ServiceRegistry& services, const QString& what) {
  const auto* printers = services.find<PrinterService>();
  // A missing PrinterService counts the same as an empty printer list.
  if (printers != nullptr && !printers->printers.empty()) return std::nullopt;
  return notPrinted(what, QStringLiteral("no printer is set up. Add one under Printers."));
}

// The printer address, followed by its connection type name in parentheses.
QString printerLabel(const PrinterModel& printer) {
  return QString::fromStdString(printer.address) + " (" + QString::fromUtf8(toName(printer.connectionType).data()) +
         ")";
}

PrintQueue::PrintQueue(ServiceRegistry& services, QObject* parent)
    : QObject(parent), services_(services), imageCache_(new ImageCache(this)) {
  // Documents draw their images (the bill's logo) from the cache, previews and printouts alike.
  images_ = imageCache_->lookup();
}

PrintQueue::~PrintQueue() {
  // Aborts every connection still running; failed jobs hold only data and need no teardown.
  for (auto& [id, entry] : running_) entry.second->abort();
}

void PrintQueue::print(const PrintDocument& document, const std::vector<PrinterModel>& printers, const QString& title) {
  // With no printers nothing is previewed or printed.
  if (printers.empty()) return;
  if (presenter_) {
    std::vector<PreviewRequest> requests;
    for (const auto& p : printers) requests.push_back({document, p, title});
    presenter_(std::move(requests));
    return;
  }
  // Each printer gets its own render, since the capture ratio depends on its paper size.
  for (const auto& p : printers) printNow(document, p, title);
}

int PrintQueue::printNow(const PrintDocument& document, const PrinterModel& printer, const QString& title) {
  const QImage image = renderDocument(document, captureRatio(printer.paperSize), images_);
  return send(printer, encodeImage(image), title);
}

int PrintQueue::send(const PrinterModel& printer, QByteArray bytes, const QString& title) {
  // Ids increase by one per new job, and a retried job keeps its id.
  PrintJob job{nextId_++, printer, title, std::move(bytes)};
  startJob(job);
  return job.id;
}

void PrintQueue::startJob(const PrintJob& job) {
  // The connection is released to a raw pointer, parented to the queue, and deleted later in its
  // own finished handler.
  auto connection = makePrinterConnection(job.printer, limits_, this).release();
  running_[job.id] = {job, connection};
  connect(connection, &PrinterConnection::finished, this, [this, id = job.id, connection](const QString& error) {
    connection->deleteLater();
    auto it = running_.find(id);
    // A job no longer in running_ is ignored.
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
    // A failed job keeps its encoded bytes, so retry resends them without rendering again.
    failed_[id] = std::move(done);
    Q_EMIT jobFailed(id, label, title, error);
  });
  // Starting comes after the finished handler is connected, so even an immediate finish reaches
  // it.
  connection->start(job.bytes);
}

bool PrintQueue::retry(int jobId) {
  auto it = failed_.find(jobId);
  if (it == failed_.end()) return false;
  // The job leaves failed_ before it starts again; if it fails again it returns under the same id.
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
  return sendKot(order, kot).has_value();
}

bool PrintQueue::printKot(const PosOrderModel& order, const KotModel& kot, KotTicketInfo info) {
  return sendKot(order, kot, std::move(info)).has_value();
}

std::expected<int, std::string> PrintQueue::sendKot(const PosOrderModel& order, const KotModel& kot) {
  // Without a kotInfo_ callback, or when it yields none, nothing is printed.
  auto info = kotInfo_ ? kotInfo_(order) : std::nullopt;
  if (!info) return std::unexpected(std::string("no register or staff member is signed in"));
  return sendKot(order, kot, std::move(*info));
}

std::expected<int, std::string> PrintQueue::sendKot(const PosOrderModel& order, const KotModel& kot,
                                                    KotTicketInfo info) {
  auto* groups = services_.find<TicketGroupService>();
  auto* map = services_.find<TicketProductService>();
  if (!groups || !map) return std::unexpected(std::string("the kitchen ticket groups are not available"));
  // The table is looked up in the floor plan only when the caller gave none.
  if (!info.table) {
    if (auto* tables = services_.find<TableService>()) info.table = tableOfOrder(*tables, order.localId);
  }
  if (!info.groupOf) {
    // The default grouping resolves each product to its ticket group through the ticket product
    // map.
    info.groupOf = [groups, map](std::string_view productId) {
      const auto g = getTicketGroupByProduct(std::string(productId), *map, *groups);
      return KotGroupRef{g.id, g.name};
    };
  }
  const PrintDocument ticket = kotKot(kot, order, info);
  std::vector<PrinterModel> printers;
  // The same ticket document goes to every ticket group that has a printer; groups without one are
  // skipped.
  for (const auto& g : groups->ticketGroups) {
    if (g.printer) printers.push_back(*g.printer);
  }
  print(ticket, printers, QString::fromStdString(kot.name));
  // The result counts the printers, and 0 still counts as success for printKot.
  return static_cast<int>(printers.size());
}

void PrintQueue::printBill(const PrintDocument& bill, const QString& title) {
  auto* printers = services_.find<PrinterService>();
  if (!printers) return;
  print(bill, printers->printers.items(), title);
}

void PrintQueue::generateAndPrintBill(const PosOrderModel& order, BillHeader header, std::function<void()> handedOver) {
  // The header's texts are replaced with billTexts_, whatever the caller passed.
  header.texts = billTexts_;
  std::vector<ServiceTaxModel> taxes;
  // Without a TaxService the summary is built with no service taxes.
  if (auto* tax = services_.find<TaxService>()) taxes = tax->serviceTaxList.items();
  const auto summary = OrderPriceSummaryModel::fromOrder(order, taxes);
  const PrintDocument bill = generateBill(order, summary, header);
  const QString title = QStringLiteral("Bill ") + QString::fromStdString(order.countId);
  // Without a logo the bill prints at once, and handedOver runs right after.
  if (header.logoUrl.empty()) {
    printBill(bill, title);
    if (handedOver) handedOver();
    return;
  }
  // The logo first, so that the preview and the printout carry it; without it when it cannot be had.
  imageCache_->whenSettled(header.logoUrl, this, [this, bill, title, handedOver = std::move(handedOver)](bool loaded) {
    if (!loaded) qCWarning(lcPrint) << title << "is printed without its logo";
    printBill(bill, title);
    if (handedOver) handedOver();
  });
}

std::expected<void, QString> PrintQueue::generateAndPrintBill(const PosOrderModel& order,
                                                              std::function<void()> handedOver) {
  auto header = billHeader(order);
  if (!header) {
    qCWarning(lcPrint) << header.error();
    return std::unexpected(header.error());
  }
  generateAndPrintBill(order, std::move(*header), std::move(handedOver));
  return {};
}

std::expected<BillHeader, QString> PrintQueue::billHeader(const PosOrderModel& order) const {
  const QString bill = QStringLiteral("bill");
  auto* branches = services_.find<NewBranchService>();
  auto* registers = services_.find<RegisterService>();
  auto* settings = services_.find<SettingsService>();
  // A missing service leaves its value null, which the checks below report like an unselected one.
  const auto branch = branches ? branches->selectedBranch.get() : nullptr;
  const auto reg = registers ? registers->currentRegister.get() : nullptr;
  const auto staff = registers ? registers->posUser.get() : nullptr;
  // The checks run in order, and the first missing piece gives the message.
  if (!branch) return std::unexpected(notPrinted(bill, QStringLiteral("no branch is selected.")));
  if (!reg) return std::unexpected(notPrinted(bill, QStringLiteral("no register is selected.")));
  if (!staff) return std::unexpected(notPrinted(bill, QStringLiteral("no staff member is signed in.")));
  const auto values = settings ? settings->settings.get() : nullptr;
  const json::object* logoCaption = values ? objectMember(*values, "iconLogoCaption") : nullptr;
  const json::object* clientUser = values ? objectMember(*values, "clientUser") : nullptr;
  if (!logoCaption || !clientUser) {
    // Asked for again now, so that trying again can work (the page asked only when it opened).
    if (settings) settings->getAndSetAllSettings();
    return std::unexpected(notPrinted(bill, QStringLiteral("the account settings (logo, caption and web address) "
                                                           "have not arrived from the back office yet; they are "
                                                           "asked for again now. Check the network and try again "
                                                           "in a moment.")));
  }

  BillHeader h;
  h.branchName = branch->branchName;
  h.branchAddress = branch->branchAddress;
  h.branchContactNumber = branch->contactNumberText();
  h.branchContactEmail = branch->contactEmailText();
  h.taxIdentificationNo = branch->taxIdentificationNo;
  h.logoUrl = textMember(logoCaption, "logo");
  h.caption = textMember(logoCaption, "caption");
  h.clientSubdomain = textMember(clientUser, "client_user_subdomain");
  h.staffName = staff->billingUserName;
  if (auto* tables = services_.find<TableService>()) h.table = tableOfOrder(*tables, order.localId);
  // Customer fields missing from the app order's JSON stay empty.
  if (order.appOrder) {
    AppOrderCustomer customer;
    customer.fullName = textMember(&*order.appOrder, "order_user_full_name");
    customer.phone = textMember(&*order.appOrder, "order_delivery_phone_number");
    if (const auto* address = objectMember(*order.appOrder, "address_id")) {
      customer.address = textMember(address, "address_gps");
    }
    h.appOrderCustomer = std::move(customer);
  }
  h.texts = billTexts_;
  return h;
}

std::expected<void, QString> PrintQueue::generateAndPrintShift(const ShiftTotals& totals) {
  const QString report = QStringLiteral("shift report");
  auto* shifts = services_.find<ShiftService>();
  auto* branches = services_.find<NewBranchService>();
  auto* registers = services_.find<RegisterService>();
  const auto shift = shifts ? shifts->shift.get() : nullptr;
  const auto branch = branches ? branches->selectedBranch.get() : nullptr;
  const auto reg = registers ? registers->currentRegister.get() : nullptr;
  const auto staff = registers ? registers->posUser.get() : nullptr;
  QString why;
  // The checks run in order, and only the first missing piece is reported.
  if (!shift)
    why = QStringLiteral("no shift is open.");
  else if (!branch)
    why = QStringLiteral("no branch is selected.");
  else if (!reg)
    why = QStringLiteral("no register is selected.");
  else if (!staff)
    why = QStringLiteral("no staff member is signed in.");
  if (!why.isEmpty()) {
    qCWarning(lcPrint) << notPrinted(report, why);
    return std::unexpected(notPrinted(report, why));
  }
  const auto* timer = services_.find<TimerService>();
  // The TimerService clock is used when it is present; otherwise the system clock is used.
  const TimePoint now = timer ? timer->now.get() : std::chrono::system_clock::now();
  return generateAndPrintShift(
      shiftReportData(totals, branch->branchName, reg->name, staff->billingUserName, shift->startTime, now));
}

std::expected<void, QString> PrintQueue::generateAndPrintShift(const ShiftReportData& data) {
  // Empty names are refused before any printer check.
  if (data.branchName.empty() || data.registerName.empty() || data.staffName.empty()) {
    const QString why = notPrinted(QStringLiteral("shift report"),
                                   QStringLiteral("the branch, register or staff member is not known."));
    qCWarning(lcPrint) << why;
    return std::unexpected(why);
  }
  // As for a bill: a report that no printer can print is said to be unprinted.
  if (auto missing = noBillingPrinter(services_, QStringLiteral("shift report"))) return std::unexpected(*missing);
  // The report goes to the billing printers through printBill, like a bill, with no logo wait.
  printBill(generateShiftReport(data), QStringLiteral("Shift report"));
  return {};
}

}  // namespace kelvora
