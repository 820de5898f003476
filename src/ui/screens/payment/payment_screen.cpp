/*
 * Builds the payment page. It creates a PaymentState for the order id in the route argument and
 * connects it to the widgets through PaymentHooks: a confirmation alert, a toast on the window,
 * bill printing and navigation. Three panes are then laid out left to right, all built on that
 * same state, which is a child of this widget and lives as long as the page.
 */
#include "ui/screens/payment/payment_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

#include "printing/print_queue.h"
#include "services/service_registry.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/toast.h"
#include "ui/order/settings_section.h"
#include "ui/screens/payment/payment_product_section.h"
#include "ui/screens/payment/payment_section.h"
#include "ui/screens/payment/payment_state.h"
#include "ui/screens/payment/payment_summary_section.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
  return line;
}

}  // namespace

PaymentScreen::PaymentScreen(PageContext& context, const RouteArgument& argument, QWidget* parent)
    : QWidget(parent), context_(context) {
  PaymentHooks hooks;
  hooks.confirm = [this](const QString& question, std::function<void()> onYes) {
    confirmationAlert(this, question, std::move(onYes));
  };
  hooks.toast = [this](const QString& text) { showToast(window(), text); };
  // PrintQueue is looked up with find, so when no queue is registered the hook returns an error
  // message instead of printing.
  hooks.printBill = [this](const PosOrderModel& order, std::function<void()> handedOver) {
    auto* queue = context_.services.find<PrintQueue>();
    if (queue == nullptr)
      return std::expected<void, QString>(
          std::unexpected(QStringLiteral("The bill was not printed: printing is not available.")));
    return queue->generateAndPrintBill(order, std::move(handedOver));
  };
  // With an order type it returns to "/order-place" on that type; without one it simply goes back
  // one page.
  hooks.leave = [this](std::optional<OrderType> homeOn) {
    Navigator& navigator = context_.navigator;
    if (homeOn) {
      navigator.returnTo(QStringLiteral("/order-place"), *homeOn);
    } else {
      navigator.back();
    }
  };
  // A route argument without an order id passes an empty id to the state.
  state_ = new PaymentState(context.services, orderIdOf(argument).value_or(std::string()), std::move(hooks), this);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  products_ = new PaymentProductSection(*state_, this);
  summary_ = new PaymentSummarySection(
      *state_, [this] { openSettings(); }, this);
  tenders_ = new PaymentSection(*state_, this);
  row->addWidget(products_);
  row->addWidget(divider(this));
  // The product pane has a fixed width of 250; the remaining width is shared between the summary
  // and tender panes in a 4 to 5 ratio.
  row->addWidget(summary_, 4);
  row->addWidget(divider(this));
  row->addWidget(tenders_, 5);

  // The whole table is selected once the page shows, whatever the billing screen had selected.
  QTimer::singleShot(0, this, [self = QPointer<PaymentScreen>(this)] {
    // The single shot runs after the constructor returns; the QPointer skips it if the page is
    // destroyed before then.
    if (self) self->state_->selectWholeTable();
  });
}

PaymentScreen::~PaymentScreen() = default;

// Returns null when the order is gone; otherwise it returns the order settings dialog for this
// order's local id and adjustments.
AppDialog* PaymentScreen::openSettings() {
  if (!state_->order()) return nullptr;
  // This screen has no order panel to move: "Position" is the billing screen's.
  return showOrderSettings(this, context_.services, context_.navigator, state_->localId(), true, {},
                           &state_->adjustments());
}

}  // namespace kelvora
