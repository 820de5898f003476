/*
 * "Demo Screen" prints a test page on each configured billing printer through TestPagePrints. That
 * object keeps a status for each printer and emits `changed`. The screen then rebuilds one line
 * per printer that is not idle and keeps the button busy while any page is still being sent.
 */
#include "ui/screens/backoffice/demo_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "printing/print_queue.h"
#include "services/order_service.h"
#include "services/printer_service.h"
#include "services/service_registry.h"
#include "ui/common/custom_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/screens/printers/test_page_prints.h"
#include "ui/shell/navigator.h"

namespace kelvora {

DemoScreen::DemoScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto& services = context.services;
  // TestPagePrints takes the print queue and the order service's clock.
  tests_ = new TestPagePrints(services.get<PrintQueue>(), services.get<OrderService>().clock(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Demo Screen"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);
  auto* body = new QVBoxLayout();
  body->setContentsMargins(24, 24, 24, 24);
  body->setSpacing(12);
  print_ = new CustomButton(
      QStringLiteral("Print"), false, [this] { print(); }, this);
  print_->setButtonIcon(Icons::print());
  body->addWidget(print_, 0, Qt::AlignLeft);
  status_ = new QLabel(QStringLiteral("Print sends a test page to every billing printer."), this);
  status_->setWordWrap(true);
  status_->setFont(Theme::font(16));
  body->addWidget(status_);
  body->addStretch(1);
  layout->addLayout(body, 1);
  connect(tests_, &TestPagePrints::changed, this, &DemoScreen::showStatus);
}

bool DemoScreen::print() {
  // A new round is refused while any printer from an earlier one is still busy.
  if (tests_->anyBusy()) return false;
  const auto& printers = context_.services.get<PrinterService>().printers;
  if (printers.empty()) {
    status_->setText(QStringLiteral("No billing printer is set up: add one under Printer Settings, then print again."));
    return false;
  }
  for (std::size_t i = 0; i < printers.size(); ++i) {
    // Printers are named by their place in the list, from 1: with two printers, "Billing Printer
    // 1" and "Billing Printer 2".
    tests_->print(printers[i], QStringLiteral("Billing Printer %1").arg(i + 1));
  }
  return true;
}

void DemoScreen::showStatus() {
  QStringList lines;
  bool busy = false;
  for (const auto& printer : context_.services.get<PrinterService>().printers) {
    const auto status = tests_->status(printer.id);
    // Idle printers are left out. When every printer is idle the label becomes empty, replacing
    // the first hint.
    if (status.phase == TestPagePrints::Phase::Idle) continue;
    // The button stays busy while any printer is still sending.
    busy = busy || status.phase == TestPagePrints::Phase::Sending;
    lines << QString::fromStdString(printer.address) + QStringLiteral(": ") + status.text;
  }
  status_->setText(lines.join('\n'));
  print_->setBusy(busy);
}

}  // namespace kelvora
