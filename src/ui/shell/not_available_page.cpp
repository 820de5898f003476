/*
 * Builds a placeholder page with a title bar, a sentence that the page is not built yet, a line
 * for the order when the argument names one, and a grid of buttons to those routes of ways() that
 * the navigator knows. Each button is stored with its route so that wayTo can find it. The button
 * actions and the title bar's actions capture the navigator and the settings service by reference,
 * so both must outlive the page.
 */
#include "ui/shell/not_available_page.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "services/order_service.h"
#include "services/service_registry.h"
#include "services/settings_service.h"
#include "services/table_service.h"
#include "ui/common/clean_button.h"
#include "ui/common/custom_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/shell/navigator.h"

namespace kelvora {

// A function-local static is built once, so the returned reference stays valid for the rest of the
// program.
const std::vector<NotAvailablePage::Way>& NotAvailablePage::ways() {
  static const std::vector<Way> list{
      {"/order-place", "ORDER PLACE", "The home page: tables, take-out and delivery orders."},
      {"/shift-end", "SHIFT END",
       "Count the drawer and end the shift. PRINT there opens the print preview of the shift report."},
      {"/download", "DOWNLOAD", "Fetch the catalogue, taxes, branches, register, staff and settings again."},
  };
  return list;
}

NotAvailablePage::NotAvailablePage(const QString& title, Navigator& navigator, RouteArgument argument, QWidget* parent)
    : QWidget(parent), argument_(std::move(argument)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(title, this);
  // A back action is offered only when a page lies beneath, since back() does nothing on the first
  // page.
  if (navigator.depth() > 1) bar->setLeadingAction(Icons::back(), [&navigator] { navigator.back(); });
  auto& settings = navigator.context().services.get<SettingsService>();
  bar->addTrailingWidget(new CleanButton([&settings] { settings.clearAllData(); }));
  layout->addWidget(bar);
  layout->addStretch(2);

  // Stored so that message() returns the text the label shows.
  message_ = tr("%1 is not built yet on this terminal.").arg(title);
  auto* text = new QLabel(message_, this);
  text->setObjectName(QStringLiteral("message"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  text->setFont(Theme::font(Theme::kTitleTextSize, QFont::DemiBold));
  layout->addWidget(text);
  // orderIdOf yields a value only for an OrderId argument; any other kind of argument shows no
  // order line.
  if (const auto id = orderIdOf(argument_)) {
    // The order it was opened for, so that a person sees which one the page will show.
    QString about = tr("Order not found.");
    // When populate finds nothing, the label keeps "Order not found.".
    if (const auto order = navigator.context().services.get<OrderService>().populate(*id)) {
      about =
          tr("Order %1, %2")
              .arg(QString::fromStdString(order->countId),
                   QString::fromStdString(tableNameByOrder(*order, navigator.context().services.get<TableService>())));
    }
    auto* orderText = new QLabel(about, this);
    orderText->setObjectName(QStringLiteral("order"));
    orderText->setAlignment(Qt::AlignCenter);
    orderText->setFont(Theme::font(18));
    layout->addWidget(orderText);
  }
  layout->addSpacing(8);
  auto* hint = new QLabel(tr("These pages are ready:"), this);
  hint->setAlignment(Qt::AlignCenter);
  hint->setFont(Theme::font(16));
  layout->addWidget(hint);
  layout->addSpacing(16);

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(12);
  int row = 0;
  for (const Way& way : ways()) {
    const QString route = QString::fromLatin1(way.route);
    // A route missing from this navigator's table gets neither a button nor a row, so the rows
    // stay contiguous.
    if (!navigator.hasRoute(route)) continue;
    auto* button = new CustomButton(
        QString::fromLatin1(way.label), true,
        [&navigator, route] {
          // Back to the home page beneath, rather than a second one on top.
          const auto stack = navigator.routeStack();
          // Only the initial route, when it is already in the stack, is reached by backing out.
          // With [/order-place, /billing, this page], two back() calls stop at /order-place. Any
          // other route is pushed on top.
          if (route == QLatin1String(kInitialRoute) && std::ranges::find(stack, route) != stack.end()) {
            while (navigator.currentRoute() != route) navigator.back();
            return;
          }
          navigator.push(route);
        },
        this);
    button->setFixedButtonWidth(180);
    auto* explanation = new QLabel(QString::fromLatin1(way.explanation), this);
    explanation->setWordWrap(true);
    explanation->setFixedWidth(380);
    explanation->setFont(Theme::font(Theme::kBodyTextSize));
    grid->addWidget(button, row, 0);
    grid->addWidget(explanation, row, 1);
    // wayTo scans these pairs in ways() order.
    buttons_.emplace_back(route, button);
    ++row;
  }
  auto* center = new QHBoxLayout();
  center->addStretch();
  center->addLayout(grid);
  center->addStretch();
  layout->addLayout(center);
  layout->addStretch(3);
}

QString NotAvailablePage::message() const {
  return message_;
}

CustomButton* NotAvailablePage::wayTo(const QString& route) const {
  for (const auto& [r, b] : buttons_) {
    if (r == route) return b;
  }
  return nullptr;
}

}  // namespace kelvora
