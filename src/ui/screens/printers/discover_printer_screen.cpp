/*
 * Shows three scanner buttons and a hint on the Discover Printer page. One options struct is
 * reused for all three. The host and port buttons are built from identical options, and both push
 * the Discover IP page. Only the label and tap action change for the mDNS button, which shows a
 * toast instead.
 */
#include "ui/screens/printers/discover_printer_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/custom_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/shell/navigator.h"

namespace kelvora {

DiscoverPrinterScreen::DiscoverPrinterScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Discover Printer"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);

  auto* body = new QVBoxLayout();
  body->setContentsMargins(24, 24, 24, 24);
  body->setSpacing(12);
  auto scan = [navigator] { navigator->push(QStringLiteral("/discover-ip")); };
  CustomButtonOptions o;
  o.fontSize = 18;
  o.width = 320;
  o.padding = QMargins(16, 14, 16, 14);
  o.label = QStringLiteral("Host Scanner");
  o.onTap = scan;
  host_ = new CustomButton(o, this);
  o.label = QStringLiteral("Port Scanner");
  port_ = new CustomButton(o, this);
  o.label = QStringLiteral("MDNS Scanner");
  // Replaces the shared tap action, so only the mDNS button shows the toast.
  o.onTap = [this] {
    showToast(this, QStringLiteral("mDNS discovery is not available on this terminal: use the port scanner."));
  };
  mdns_ = new CustomButton(o, this);
  // Left-aligned so each button keeps its 320-pixel width instead of stretching across the column.
  for (auto* b : {host_, port_, mdns_}) body->addWidget(b, 0, Qt::AlignLeft);
  auto* hint = new QLabel(QStringLiteral("Network receipt printers answer on port 9100. The scanners try every "
                                         "address of this terminal's subnet and list the ones that answer."),
                          this);
  hint->setWordWrap(true);
  hint->setFont(Theme::font(16));
  body->addWidget(hint);
  body->addStretch(1);
  layout->addLayout(body, 1);
}

}  // namespace kelvora
