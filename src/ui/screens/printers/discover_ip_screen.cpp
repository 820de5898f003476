/*
 * Lays out the Discover IP page around a DiscoverIpState that this widget owns as its QObject
 * child. The subnet and port fields feed state_->start(). The list model is bound to the state's
 * found list, so each answering address appears as a card. Two state signals keep the status label
 * and the Scan/Cancel label current. Tapping a card opens Add Printer for a new billing printer
 * with that address filled in.
 */
#include "ui/screens/printers/discover_ip_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "services/order_service.h"
#include "services/printer_service.h"
#include "services/service_registry.h"
#include "services/ticket_group_service.h"
#include "ui/common/app_dialog.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icons.h"
#include "ui/common/input_filter.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/models/card_delegate.h"
#include "ui/models/list_roles.h"
#include "ui/models/observable_list_model.h"
#include "ui/screens/printers/add_printer.h"
#include "ui/shell/navigator.h"

namespace kelvora {

DiscoverIpScreen::DiscoverIpScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  state_ = new DiscoverIpState(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Discover IP"), this);
  Navigator* navigator = &context.navigator;
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);

  auto* body = new QVBoxLayout();
  body->setContentsMargins(24, 16, 24, 16);
  body->setSpacing(10);
  auto* row = new QHBoxLayout();
  TextFieldOptions subnet;
  subnet.decoration = CommonStyle::inputDecoration(QStringLiteral("Subnet"), QStringLiteral("192.168.1"));
  // Starts from the terminal's own subnet prefix.
  subnet.initialValue = PortScanner::localSubnetPrefix();
  // Allows digits and dots only, at most 11 characters, the length of the longest prefix
  // "255.255.255". Whether the text is a valid prefix is checked later by the state.
  subnet.inputFilters = {InputFilter::regex(QStringLiteral(R"(^[0-9.]{0,11})"))};
  subnet_ = new CustomTextFormField(subnet, this);
  subnet_->setFixedWidth(260);
  row->addWidget(subnet_);
  TextFieldOptions port;
  port.decoration = CommonStyle::inputDecoration(QStringLiteral("Port"));
  port.initialValue = QStringLiteral("9100");
  port.keyboardType = KeyboardType::Number;
  // Five digits let "99999" through; the 1 to 65535 check happens in DiscoverIpState::start, which
  // reports it on the status line.
  port.inputFilters = {InputFilter::digitsOnly(), InputFilter::lengthLimit(5)};
  port_ = new CustomTextFormField(port, this);
  port_->setFixedWidth(140);
  row->addWidget(port_);
  scan_ = new CustomButton(
      QStringLiteral("Scan"), true,
      [this] {
        // One button both starts and stops the scan: while a scan runs a tap cancels it, and the
        // label follows runningChanged.
        if (state_->running()) {
          state_->cancel();
        } else {
          state_->start(subnet_->text(), port_->text());
        }
      },
      this);
  scan_->setFixedButtonWidth(140);
  row->addWidget(scan_);
  row->addStretch(1);
  body->addLayout(row);
  status_ = new QLabel(QStringLiteral("Tap Scan to look for printers on this subnet."), this);
  status_->setFont(Theme::font(16));
  status_->setWordWrap(true);
  body->addWidget(status_);

  model_ = new ObservableListModel<QString>(
      state_->found(),
      [](const QString& address, int role) -> QVariant {
        if (role == TitleRole) return address;
        if (role == SubtitleRole) return QStringLiteral("Answers on its printer port: tap to add it");
        return {};
      },
      this);
  view_ = cardListView(model_, new CardDelegate({.background = Qt::white, .titlePixelSize = 20}), this);
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tapFound(index.row()); });
  body->addWidget(view_, 1);
  layout->addLayout(body, 1);

  connect(state_, &DiscoverIpState::statusChanged, status_, &QLabel::setText);
  connect(state_, &DiscoverIpState::runningChanged, this,
          [this](bool running) { scan_->setLabel(running ? QStringLiteral("Cancel") : QStringLiteral("Scan")); });
}

void DiscoverIpScreen::tapFound(int row) {
  // Ignores rows outside the found list, since tapFound is public and may be given any row.
  if (row < 0 || static_cast<std::size_t>(row) >= state_->found().size()) return;
  auto& services = context_.services;
  // No printer and no group, so the dialog adds a billing printer with the tapped address
  // prefilled.
  showAppDialog(this, new AddPrinter(services.get<PrinterService>(), services.get<TicketGroupService>(),
                                     services.get<OrderService>().clock(), std::nullopt, std::nullopt,
                                     state_->found()[static_cast<std::size_t>(row)]));
}

}  // namespace kelvora
