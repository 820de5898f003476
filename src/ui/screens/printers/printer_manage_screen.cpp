/*
 * Builds the printer setup page from a PrinterManageState and a TestPagePrints, both owned by this
 * widget. The state gets two callbacks, one for yes/no confirmations and one that opens the Add
 * Printer dialog. It exposes observable printer and group lists, and each change to either list
 * clears that section and builds its cards again. Card buttons call back into the state by row
 * index, and each change signal from the test prints restyles the matching cards' status lines.
 */
#include "ui/screens/printers/printer_manage_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "printing/print_queue.h"
#include "services/order_service.h"
#include "services/printer_service.h"
#include "services/service_registry.h"
#include "services/ticket_group_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/card.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/screens/printers/add_printer.h"
#include "ui/screens/printers/test_page_prints.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

void clearLayout(QVBoxLayout* layout) {
  // takeAt(0) keeps returning the first item until the layout is empty; widgets go through
  // deleteLater and each layout item is freed at once.
  while (auto* item = layout->takeAt(0)) {
    if (auto* w = item->widget()) w->deleteLater();
    delete item;
  }
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(Theme::font(20, QFont::Bold));
  return label;
}

}  // namespace

PrinterManageScreen::PrinterManageScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto& services = context.services;
  // Created first because the state takes it by reference.
  tests_ = new TestPagePrints(services.get<PrintQueue>(), services.get<OrderService>().clock(), this);
  state_ = new PrinterManageState(
      services.get<PrinterService>(), services.get<TicketGroupService>(), *tests_,
      [this](const QString& question, std::function<void()> onYes) {
        confirmationAlert(this, question, std::move(onYes));
      },
      [this](const std::optional<PrinterModel>& printer, const std::optional<TicketGroupModel>& group) {
        openAddPrinter(printer, group);
      },
      this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new TitleBar(QStringLiteral("Printer setup"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  bar->addTextAction(QStringLiteral("Discover Printer"), {},
                     [navigator] { navigator->push(QStringLiteral("/discover-printer")); });
  layout->addWidget(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 16, 24, 24);
  column->setSpacing(10);
  auto* head = new QHBoxLayout();
  head->addWidget(sectionTitle(QStringLiteral("Billing Printer setup"), body), 1);
  add_ = new CustomButton(
      QStringLiteral("Add Printer"), true, [this] { state_->addPrinter(); }, body);
  head->addWidget(add_);
  column->addLayout(head);
  billing_ = new QVBoxLayout();
  billing_->setSpacing(8);
  column->addLayout(billing_);
  column->addSpacing(16);
  column->addWidget(sectionTitle(QStringLiteral("Kitchen Ticket Group Printer setup"), body));
  groups_ = new QVBoxLayout();
  groups_->setSpacing(8);
  column->addLayout(groups_);
  column->addStretch(1);
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);

  // A handful of printers: the cards are widgets, built again when their list changes.
  printersChanged_ = state_->printers().subscribe([this](const ListChange&) { rebuildBilling(); });
  groupsChanged_ = state_->groups().subscribe([this](const ListChange&) { rebuildGroups(); });
  connect(tests_, &TestPagePrints::changed, this, &PrinterManageScreen::showTestStatus);
  // Both sections are built once here, so the page is filled before any list change.
  rebuildBilling();
  rebuildGroups();
}

// The caller sets the print and edit tap actions. Without a printer the id stays empty and the
// print button starts disabled, so the card never matches a test status.
PrinterManageScreen::CardWidgets PrinterManageScreen::makeCard(QVBoxLayout* into, const QString& title,
                                                               const std::optional<PrinterModel>& printer) {
  auto* card = new Card(Qt::white, this);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 8, 8, 8);
  auto* texts = new QVBoxLayout();
  CardWidgets w;
  w.printerId = printer ? QString::fromStdString(printer->id) : QString();
  w.title = new QLabel(title, card);
  w.title->setFont(Theme::font(18, QFont::Bold));
  w.address = new QLabel(PrinterManageState::addressLine(printer), card);
  w.address->setFont(Theme::font(16));
  w.status = new QLabel(card);
  w.status->setFont(Theme::font(14));
  w.status->setWordWrap(true);
  w.status->hide();
  texts->addWidget(w.title);
  texts->addWidget(w.address);
  texts->addWidget(w.status);
  row->addLayout(texts, 1);
  w.print = new IconButton(Icons::print(Theme::primary()), {}, card);
  w.print->setToolTip(QStringLiteral("Print a test page"));
  w.print->setEnabled(printer.has_value());
  row->addWidget(w.print);
  w.edit = new IconButton(Icons::edit(), {}, card);
  row->addWidget(w.edit);
  into->addWidget(card);
  return w;
}

void PrinterManageScreen::rebuildBilling() {
  clearLayout(billing_);
  // Dropping the old card records along with the widgets keeps showTestStatus away from widgets
  // already queued for deletion.
  billingCards_.clear();
  const auto& printers = state_->printers();
  if (printers.empty()) {
    auto* none = new QLabel(QStringLiteral("No billing printer yet: bills and shift reports are not printed "
                                           "until one is added."),
                            this);
    none->setFont(Theme::font(16));
    none->setWordWrap(true);
    billing_->addWidget(none);
  }
  // Each tap captures the row index of this build. Since any list change rebuilds all cards, the
  // index always matches the list it came from.
  for (std::size_t i = 0; i < printers.size(); ++i) {
    const int row = static_cast<int>(i);
    auto w = makeCard(billing_, PrinterManageState::billingPrinterTitle(row), printers[i]);
    w.print->setOnTap([this, row] { state_->printBillingTest(row); });
    w.edit->setOnTap([this, row] { state_->editPrinter(row); });
    // The remove button goes onto the card's own row layout after print and edit; only billing
    // cards have one.
    w.remove = new IconButton(
        Icons::trash(Theme::error()), [this, row] { state_->removePrinter(row); }, w.edit->parentWidget());
    static_cast<QHBoxLayout*>(w.edit->parentWidget()->layout())->addWidget(w.remove);
    billingCards_.push_back(w);
    // Reapplies any test status already held for this printer, so a rebuild keeps a result that
    // was shown.
    showTestStatus(w.printerId);
  }
}

void PrinterManageScreen::rebuildGroups() {
  clearLayout(groups_);
  groupCards_.clear();
  const auto& groups = state_->groups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const int row = static_cast<int>(i);
    auto w = makeCard(groups_, QString::fromStdString(groups[i].name), groups[i].printer);
    // This red note stays: the group's printer id is empty, so showTestStatus returns at once and
    // never replaces it.
    if (!groups[i].printer) {
      w.status->setText(QStringLiteral("No printer: this group's tickets are not printed."));
      w.status->setStyleSheet(QStringLiteral("color: #D32F2F"));
      w.status->show();
    }
    w.print->setOnTap([this, row] { state_->printGroupTest(row); });
    w.edit->setOnTap([this, row] { state_->editGroupPrinter(row); });
    groupCards_.push_back(w);
    showTestStatus(w.printerId);
  }
}

void PrinterManageScreen::showTestStatus(const QString& printerId) {
  if (printerId.isEmpty()) return;
  const auto status = tests_->status(printerId.toStdString());
  // Every card with the id is updated, in both sections. Printing is disabled only while the test
  // is being sent. An Idle status leaves the status line as it was; Failed shows red, and any
  // other phase shows green.
  for (auto* cards : {&billingCards_, &groupCards_}) {
    for (auto& w : *cards) {
      if (w.printerId != printerId) continue;
      w.print->setEnabled(status.phase != TestPagePrints::Phase::Sending);
      if (status.phase == TestPagePrints::Phase::Idle) continue;
      w.status->setText(status.text);
      w.status->setStyleSheet(status.phase == TestPagePrints::Phase::Failed ? QStringLiteral("color: #D32F2F")
                                                                            : QStringLiteral("color: #2E7D32"));
      w.status->show();
    }
  }
}

void PrinterManageScreen::openAddPrinter(const std::optional<PrinterModel>& printer,
                                         const std::optional<TicketGroupModel>& group) {
  // Forwards the records unchanged and passes no address, so AddPrinter takes the address from the
  // printer when editing.
  auto& services = context_.services;
  showAppDialog(this, new AddPrinter(services.get<PrinterService>(), services.get<TicketGroupService>(),
                                     services.get<OrderService>().clock(), printer, group));
}

}  // namespace kelvora
