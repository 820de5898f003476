/*
 * Stores what "Add Printer" was filled with and drives the printer setup page's actions by row.
 * Each action first checks the row against the current service list. It then either asks through
 * confirm_ and, on yes, opens the dialog or removes the printer, or hands the printer to
 * TestPagePrints. The record or id of the tapped row is copied before asking, and a QPointer makes
 * each late answer do nothing if this object is gone.
 */
#include "ui/screens/printers/printer_manage_state.h"

#include <QPointer>

#include "services/printer_service.h"
#include "services/ticket_group_service.h"
#include "ui/screens/printers/test_page_prints.h"

namespace kelvora {

std::optional<QString> saveAddPrinter(PrinterService& printers, TicketGroupService& groups, const Clock& clock,
                                      const AddPrinterInput& input, const std::optional<PrinterModel>& printer,
                                      const std::optional<TicketGroupModel>& group) {
  // Trimmed once here and used by all three branches.
  const std::string address = input.address.trimmed().toStdString();
  // The group branch is checked first. Editing a group's card passes both the group and its
  // printer, and this still replaces the group's printer rather than editing a billing printer.
  if (group) {
    // The group as it is now: only its printer changes.
    const auto current = groups.populate(group->id);
    if (!current)
      return QStringLiteral("The ticket group \"%1\" was removed meanwhile.").arg(QString::fromStdString(group->name));
    groups.updateTicketGroup(
        current->copyWith(PrinterModel::create(address, input.paperSize, input.connectionType, clock.now())));
    return std::nullopt;
  }
  if (printer) {
    const auto& list = printers.printers;
    // Existence is judged by id in the current billing list.
    const bool stillThere = std::ranges::any_of(list, [&](const PrinterModel& p) { return p.id == printer->id; });
    if (!stillThere) return QStringLiteral("This printer was removed meanwhile.");
    printers.updatePrinter(printer->copyWith(address, input.paperSize));
    return std::nullopt;
  }
  printers.addPrinter(PrinterModel::create(address, input.paperSize, input.connectionType, clock.now()));
  return std::nullopt;
}

PrinterManageState::PrinterManageState(PrinterService& printers, TicketGroupService& groups, TestPagePrints& tests,
                                       ConfirmChoice confirm, OpenAddPrinter openAddPrinter, QObject* parent)
    : QObject(parent),
      printers_(printers),
      groups_(groups),
      tests_(tests),
      confirm_(std::move(confirm)),
      open_(std::move(openAddPrinter)) {}

const ObservableList<PrinterModel>& PrinterManageState::printers() const {
  return printers_.printers.view();
}

const ObservableList<TicketGroupModel>& PrinterManageState::groups() const {
  return groups_.ticketGroups.view();
}

QString PrinterManageState::addressLine(const std::optional<PrinterModel>& printer) {
  if (!printer) return {};
  // The paper size's name is converted from Latin-1 with its explicit length.
  return QString::fromStdString(printer->address) + QStringLiteral(" | ") +
         QString::fromLatin1(toName(printer->paperSize).data(), static_cast<int>(toName(printer->paperSize).size()));
}

void PrinterManageState::addPrinter() {
  open_(std::nullopt, std::nullopt);
}

void PrinterManageState::editPrinter(int row) {
  // Out-of-range rows, such as -1 or a row gone after a removal, are ignored without asking.
  if (row < 0 || static_cast<std::size_t>(row) >= printers().size()) return;
  const PrinterModel printer = printers()[static_cast<std::size_t>(row)];
  QPointer<PrinterManageState> self(this);
  // The dialog opens only on yes; a no leaves everything as it was.
  confirm_(QStringLiteral("Do you went to update?"), [self, printer] {
    if (self) self->open_(printer, std::nullopt);
  });
}

void PrinterManageState::removePrinter(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= printers().size()) return;
  // Only the id is kept, so if rows shift while the question is open, the printer that was tapped
  // is still the one removed.
  const std::string id = printers()[static_cast<std::size_t>(row)].id;
  QPointer<PrinterManageState> self(this);
  confirm_(QStringLiteral("Do you went to remove?"), [self, id] {
    if (self) self->printers_.removePrinter(id);
  });
}

void PrinterManageState::editGroupPrinter(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= groups().size()) return;
  const TicketGroupModel group = groups()[static_cast<std::size_t>(row)];
  QPointer<PrinterManageState> self(this);
  confirm_(QStringLiteral("Do you went to edit?"), [self, group] {
    // The group's own printer, or none, prefills the dialog, and passing the group makes
    // saveAddPrinter take its group branch.
    if (self) self->open_(group.printer, group);
  });
}

bool PrinterManageState::printBillingTest(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= printers().size()) return false;
  // The heading is the card title, numbered from 1: row 0 gives "Billing Printer 1".
  return tests_.print(printers()[static_cast<std::size_t>(row)], billingPrinterTitle(row));
}

bool PrinterManageState::printGroupTest(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= groups().size()) return false;
  const auto& group = groups()[static_cast<std::size_t>(row)];
  // A group with no printer of its own has nothing to test, so this returns false, as for a busy
  // printer.
  if (!group.printer) return false;
  return tests_.print(*group.printer, QString::fromStdString(group.name));
}

}  // namespace kelvora
