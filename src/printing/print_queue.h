#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/models/kot_model.h"
#include "core/models/pos_order_model.h"
#include "core/models/printer_model.h"
#include "core/print/bill_layout.h"
#include "core/print/kot_layout.h"
#include "core/print/print_document.h"
#include "core/print/shift_report_layout.h"
#include "core/shift/shift_totals.h"
#include "printing/document_renderer.h"
#include "printing/image_cache.h"
#include "printing/printer_connection.h"
#include "services/service.h"

namespace kelvora {

class PrinterConnection;
class ServiceRegistry;

// One document on its way to one printer.
struct PrintJob {
  int id = 0;
  PrinterModel printer;
  QString title;  // "KOT 3", "Bill S12", "Shift report"
  QByteArray bytes;
};

// A document waiting for the user to print it from its preview.
struct PreviewRequest {
  PrintDocument document;
  PrinterModel printer;
  QString title;
};

// "192.168.1.50 (network)", for messages naming a printer.
QString printerLabel(const PrinterModel& printer);

// "The bill was not printed: no printer is set up. ..." when no billing printer is set up (bills and shift
// reports then print nowhere), for `what` ("bill", "shift report"); none when one is.
std::optional<QString> noBillingPrinter(const ServiceRegistry& services, const QString& what);

// Sends print jobs, each on its own connection, and reports every job that does not reach its printer
// (jobFailed) so that it can be tried again; nothing is dropped in silence and nothing blocks the UI.
class PrintQueue : public QObject, public Service {
  Q_OBJECT
 public:
  // The previews: called with all the documents of one print, shown one after another. Without a
  // presenter (headless runs, tests) documents are printed at once.
  using PreviewPresenter = std::function<void(std::vector<PreviewRequest>)>;
  // What a kitchen ticket needs from the signed-in register and the table plan; none when no register
  // or staff member is signed in (the ticket is then not printed).
  using KotInfoProvider = std::function<std::optional<KotTicketInfo>(const PosOrderModel& order)>;

  explicit PrintQueue(ServiceRegistry& services, QObject* parent = nullptr);
  ~PrintQueue() override;

  void setPreviewPresenter(PreviewPresenter presenter) { presenter_ = std::move(presenter); }
  void setKotInfoProvider(KotInfoProvider provider) { kotInfo_ = std::move(provider); }
  void setImageLookup(ImageLookup lookup) { images_ = std::move(lookup); }
  const ImageLookup& imageLookup() const { return images_; }
  void setConnectionLimits(ConnectionLimits limits) { limits_ = limits; }
  // The deployment texts every bill prints (storefront pattern, app-store and vendor addresses).
  void setBillTexts(BillTexts texts) { billTexts_ = std::move(texts); }
  const BillTexts& billTexts() const { return billTexts_; }

  // Prints the document on each printer in order (through the previews when a presenter is set).
  void print(const PrintDocument& document, const std::vector<PrinterModel>& printers, const QString& title);
  // Renders at the printer's ratio, encodes and sends; returns the job id.
  int printNow(const PrintDocument& document, const PrinterModel& printer, const QString& title);
  // Sends ready bytes on a new connection; returns the job id.
  int send(const PrinterModel& printer, QByteArray bytes, const QString& title);
  // Sends a failed job again on a new connection; false when the job is unknown or still running.
  bool retry(int jobId);
  // Forgets a failed job the user gave up on.
  void discard(int jobId);

  // The print step of firing: the ticket of `kot` (with the order as it was before firing) on the
  // printer of every ticket group that has one. False when it was not built (no register/staff).
  bool printKot(const PosOrderModel& order, const KotModel& kot);
  bool printKot(const PosOrderModel& order, const KotModel& kot, KotTicketInfo info);
  // The same, saying on how many printers the ticket was started (0: no ticket group has a printer),
  // or why it was not built.
  std::expected<int, std::string> sendKot(const PosOrderModel& order, const KotModel& kot);
  std::expected<int, std::string> sendKot(const PosOrderModel& order, const KotModel& kot, KotTicketInfo info);
  // The bill on every billing printer.
  void printBill(const PrintDocument& bill, const QString& title);
  // The customer bill of an order on every billing printer, through the previews. It reads the selected
  // branch, the signed-in register and staff member, the account settings ("iconLogoCaption",
  // "clientUser"), the order's table and the service taxes itself; without any of the first four the
  // bill is not built and the message says why. The logo is fetched first (off the UI thread); when it
  // cannot be had the bill is printed without it. `handedOver` runs once the bill has gone to the
  // previews (or the printers), so that a screen can show it is busy until then.
  std::expected<void, QString> generateAndPrintBill(const PosOrderModel& order, std::function<void()> handedOver = {});
  // The bill with a header the caller filled.
  void generateAndPrintBill(const PosOrderModel& order, BillHeader header, std::function<void()> handedOver = {});
  // The header the bill of `order` prints, or why it cannot be built.
  std::expected<BillHeader, QString> billHeader(const PosOrderModel& order) const;
  // The report of the current shift with the shift end screen's figures, on every billing printer; not
  // built (and the message says why) without an open shift, a selected branch, a signed-in register or
  // staff member.
  std::expected<void, QString> generateAndPrintShift(const ShiftTotals& totals);
  // The shift report with figures the caller filled; not built when a name is missing.
  std::expected<void, QString> generateAndPrintShift(const ShiftReportData& data);
  ImageCache& images() { return *imageCache_; }

  std::optional<PrintJob> failedJob(int jobId) const;
  int runningJobs() const { return static_cast<int>(running_.size()); }

 Q_SIGNALS:
  void jobSent(int jobId);
  void jobFailed(int jobId, const QString& printer, const QString& title, const QString& reason);

 private:
  void startJob(const PrintJob& job);
  ServiceRegistry& services_;
  ImageCache* imageCache_;
  PreviewPresenter presenter_;
  KotInfoProvider kotInfo_;
  ImageLookup images_;
  ConnectionLimits limits_;
  BillTexts billTexts_;
  int nextId_ = 1;
  std::map<int, std::pair<PrintJob, PrinterConnection*>> running_;
  std::map<int, PrintJob> failed_;
};

}  // namespace kelvora
