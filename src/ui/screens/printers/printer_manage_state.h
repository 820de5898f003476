#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "core/clock.h"
#include "core/models/printer_model.h"
#include "core/models/ticket_group_model.h"
#include "core/observable.h"
#include "ui/models/confirm_choice.h"

namespace kelvora {

class PrinterService;
class TicketGroupService;
class TestPagePrints;

// What "Add Printer" was filled with.
struct AddPrinterInput {
  QString address;
  PrinterPaperSize paperSize = PrinterPaperSize::mm58;
  PrinterConnectionType connectionType = PrinterConnectionType::network;
};

// What "Save" of "Add Printer" does. With a ticket group: a new printer record (new id, now) becomes
// that group's own printer, and no billing printer is added. Else with a printer: that billing printer
// gets the new address and paper size and keeps its connection type. Else: a new billing printer.
// Yields why nothing was stored, when the printer or group was removed while the dialog was open.
std::optional<QString> saveAddPrinter(PrinterService& printers, TicketGroupService& groups, const Clock& clock,
                                      const AddPrinterInput& input, const std::optional<PrinterModel>& printer,
                                      const std::optional<TicketGroupModel>& group);

// The printer setup page without a widget: the billing printers and the ticket groups' printers, the
// questions before editing or removing, and test pages.
class PrinterManageState : public QObject {
  Q_OBJECT
 public:
  // Opens "Add Printer": nothing (a new billing printer), a billing printer, or a group and its printer.
  using OpenAddPrinter =
      std::function<void(const std::optional<PrinterModel>& printer, const std::optional<TicketGroupModel>& group)>;

  PrinterManageState(PrinterService& printers, TicketGroupService& groups, TestPagePrints& tests, ConfirmChoice confirm,
                     OpenAddPrinter openAddPrinter, QObject* parent = nullptr);

  const ObservableList<PrinterModel>& printers() const;
  const ObservableList<TicketGroupModel>& groups() const;
  TestPagePrints& tests() { return tests_; }

  static QString billingPrinterTitle(int row) { return QStringLiteral("Billing Printer %1").arg(row + 1); }
  // "192.168.1.50 | mm80"; empty for a group without a printer.
  static QString addressLine(const std::optional<PrinterModel>& printer);

  void addPrinter();
  void editPrinter(int row);
  void removePrinter(int row);
  void editGroupPrinter(int row);
  // The test page of a billing printer or of a group's printer; false when ignored (busy, no printer).
  bool printBillingTest(int row);
  bool printGroupTest(int row);

 private:
  PrinterService& printers_;
  TicketGroupService& groups_;
  TestPagePrints& tests_;
  ConfirmChoice confirm_;
  OpenAddPrinter open_;
};

}  // namespace kelvora
