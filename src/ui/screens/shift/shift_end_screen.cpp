/*
 * Builds the shift-end page: three cards of labelled figures, cash-out and actual closing cash
 * fields, and an Excess row whose colour shows the sign of the excess. `recompute` re-reads the
 * shift's paid orders when they are marked stale and recomputes `totals_`. It then refreshes every
 * label and sets the state of the buttons. Subscriptions to orders, the shift, the clock and the
 * signed-in user keep the page current. "END SHIFT" checks that the orders were read, that the
 * excess is not negative, and that the form is valid. It then hands the ended shift to the shift
 * service, and `followEnd` tracks the result.
 */
#include "ui/screens/shift/shift_end_screen.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/date_time.h"
#include "core/order/money.h"
#include "core/shift/shift_report_data.h"
#include "printing/print_queue.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/shift_service.h"
#include "services/tax_service.h"
#include "services/timer_service.h"
#include "ui/common/app_form.h"
#include "ui/common/card.h"
#include "ui/common/common_style.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icons.h"
#include "ui/common/input_filter.h"
#include "ui/common/text_label.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/screens/shift/date_time_text.h"

namespace kelvora {

namespace {

// Background colours for the Excess card: green when the excess is not negative, red when it is.
const QColor kRed200(0xEF, 0x9A, 0x9A);
const QColor kGreen200(0xA5, 0xD6, 0xA7);

QString amount(double value) {
  return QString::fromStdString(numToAmount(value));
}

// Validator for the money fields: an empty text gives "Required", and anything else passes.
std::optional<QString> required(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

CustomTextFormField* moneyField(const QString& label, const QString& initial, QWidget* parent,
                                std::function<void(const QString&)> onChanged) {
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(label, {}, QStringLiteral("$"));
  o.initialValue = initial;
  o.keyboardType = KeyboardType::Decimal;
  // The pattern describes digits, an optional point and up to two decimals, such as 12.50.
  o.inputFilters = {InputFilter::regex(QStringLiteral(R"(^\d+\.?\d{0,2})"))};
  o.validator = required;
  o.onChanged = std::move(onChanged);
  o.compact = true;
  return new CustomTextFormField(o, parent);
}

}  // namespace

ShiftEndScreen::ShiftEndScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Shift End Screen"), this);
  print_ = new CustomButton(
      QStringLiteral("PRINT"), false, [this] { printReport(); }, bar);
  print_->setButtonIcon(Icons::print());
  bar->addTrailingWidget(print_);
  endShift_ = new CustomButton(
      QStringLiteral("END SHIFT"), true, [this] { endShift(); }, bar);
  bar->addTrailingWidget(endShift_);
  layout->addWidget(bar);
  // Totals counted without the shift's paid orders would be wrong: said here, and the shift is not ended.
  ordersProblem_ = textLabel({}, 16, Theme::error(), this, true);
  ordersProblem_->setWordWrap(true);
  ordersProblem_->setContentsMargins(16, 12, 16, 0);
  ordersProblem_->hide();
  layout->addWidget(ordersProblem_);

  form_ = new AppForm(this);
  auto* cards = new QHBoxLayout(form_);
  layout->addWidget(form_, 1);
  // Each card gets an equal share of the width and sits at the top of its column. Its grid starts
  // with no rows, so `addRow` appends from row 0.
  auto makeCard = [&]() {
    auto* card = new Card(Qt::white, form_);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 16, 16, 16);
    cards->addWidget(card, 1, Qt::AlignTop);
    return grid;
  };

  auto* first = makeCard();
  for (const char* row :
       {"Register", "Open User", "Closed User", "Start Time", "End Time", "Active Receipts", "Cancelled Receipts"}) {
    addRow(first, QString::fromLatin1(row));
  }
  TextFieldOptions openNotes;
  openNotes.decoration = CommonStyle::inputDecoration(QStringLiteral("Shift Open Notes"));
  openNotes.enabled = false;
  openNotes_ = new CustomTextFormField(openNotes, form_);
  // Taking `rowCount()` places each field on the next free row, spanning both columns.
  first->addWidget(openNotes_, first->rowCount(), 0, 1, 2);
  TextFieldOptions closedNotes;
  closedNotes.decoration = CommonStyle::inputDecoration(QStringLiteral("Shift Closed Notes"));
  closedNotes.onChanged = [this](const QString&) { recompute(); };
  closedNotes_ = new CustomTextFormField(closedNotes, form_);
  first->addWidget(closedNotes_, first->rowCount(), 0, 1, 2);

  auto* second = makeCard();
  for (const char* row : {"Third Party Order", "Web App Order", "Dine In", "Take Out", "Delivery"}) {
    addRow(second, QString::fromLatin1(row));
  }

  auto* third = makeCard();
  for (const char* row : {"Card Payment", "Cash Payment", "Online Payment", "Credit Tender", "Complementary",
                          "Grand Total", "Opening Cash", "Cash In"}) {
    addRow(third, QString::fromLatin1(row));
  }
  auto onMoney = [this](const QString&) { recompute(); };
  // Cash Out starts at "0" so it passes "Required" untouched. Actual Closing Cash starts empty and
  // must be typed in before the shift can end.
  cashOut_ = moneyField(QStringLiteral("Cash Out"), QStringLiteral("0"), form_, onMoney);
  third->addWidget(cashOut_, third->rowCount(), 0, 1, 2);
  addRow(third, QStringLiteral("Expected Closing Cash"));
  actualClosing_ = moneyField(QStringLiteral("Actual Closing Cash"), {}, form_, onMoney);
  third->addWidget(actualClosing_, third->rowCount(), 0, 1, 2);
  excessCard_ = new QFrame(form_);
  excessCard_->setObjectName(QStringLiteral("excessCard"));
  auto* excessGrid = new QGridLayout(excessCard_);
  // The Excess row lives in its own frame so that `recompute` can colour the frame's background.
  excessValue_ = addRow(excessGrid, QStringLiteral("Excess"));
  third->addWidget(excessCard_, third->rowCount(), 0, 1, 2);

  auto& services = context.services;
  subscriptions_.push_back(services.get<OrderService>().storedOrdersRevision.subscribe([this](const auto&) {
    // Any change to the stored orders forces the next `recompute` to read the shift's paid orders
    // again.
    shiftOrdersStale_ = true;
    recompute();
  }));
  // A new shift (after the previous one ended here) starts from empty inputs.
  subscriptions_.push_back(services.get<ShiftService>().shift.subscribe([this](const auto&) {
    shiftOrdersStale_ = true;
    form_->reset();
    recompute();
  }));
  subscriptions_.push_back(services.get<TimerService>().now.subscribe(
      [this](const auto& now) { values_[QStringLiteral("End Time")]->setText(wrappableLongDateTime(now)); }));
  // The staff member may sign in after the page was built (a restart keeps the shift, not the staff).
  subscriptions_.push_back(services.get<RegisterService>().posUser.subscribe([this](const auto&) { recompute(); }));
  recompute();
  // Rebuilt (after the lock) while an end started here is still on its way: busy, not a second form.
  auto& shifts = services.get<ShiftService>();
  // The new page attaches to the end that is already running instead of starting another one.
  if (shifts.ending()) followEnd(shifts.joinEnd());
}

QLabel* ShiftEndScreen::addRow(QGridLayout* grid, const QString& label) {
  // Column 0 holds the label and column 1 holds the right-aligned value. The value label is stored
  // under the label text, which is unique across the three cards, so `value` and `recompute` can
  // find it.
  const int row = grid->rowCount();
  grid->addWidget(textLabel(label, 14, Qt::black, grid->parentWidget()), row, 0);
  auto* value = textLabel({}, 14, Qt::black, grid->parentWidget(), true);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(value, row, 1);
  values_.insert(label, value);
  return value;
}

void ShiftEndScreen::recompute() {
  auto& services = context_.services;
  const auto shift = services.get<ShiftService>().shift.get();
  const auto staff = services.get<RegisterService>().posUser.get();
  // With no open shift, the labels keep whatever they last showed.
  if (!shift) return;
  // Orders are read only when marked stale. After a failed read the flag stays true, so the next
  // call tries again.
  if (shiftOrdersStale_) {
    auto read = services.get<OrderService>().ordersPaidSince(shift->startTime);
    if (read) {
      shiftOrders_ = std::move(*read);
      shiftOrdersStale_ = false;
      ordersProblem_->clear();
    } else {
      // Read again on the next change or tap; nothing is counted or sent until then.
      qWarning("The shift's paid orders cannot be read: %s", read.error().message().c_str());
      shiftOrders_.clear();
      ordersProblem_->setText(
          QStringLiteral("The paid orders of this shift cannot be read (%1), so the totals below leave them out. "
                         "The shift cannot be ended or printed until they are read: try again.")
              .arg(QString::fromStdString(read.error().message())));
    }
    // The banner shows only while a read error is stored, and hides again after a successful read.
    ordersProblem_->setVisible(!ordersProblem_->text().isEmpty());
  }
  // An empty or unparsable cash field counts as 0. For example, an empty Actual Closing Cash is
  // counted as 0.
  totals_ = computeShiftTotals(shiftOrders_, services.get<TaxService>().serviceTaxList.items(), *shift,
                               cashOut_->text().toDouble(), actualClosing_->text().toDouble());
  auto set = [this](const char* label, const QString& text) { values_[QString::fromLatin1(label)]->setText(text); };
  set("Register", QString::fromStdString(shift->registerName));
  set("Open User", QString::fromStdString(shift->openUser));
  set("Closed User", staff ? QString::fromStdString(staff->billingUserName) : QString());
  set("Start Time", wrappableLongDateTime(shift->startTime));
  set("End Time", wrappableLongDateTime(services.get<TimerService>().now.get()));
  set("Active Receipts", QString::number(totals_.activeReceipts));
  set("Cancelled Receipts", QStringLiteral("0"));
  set("Third Party Order", QStringLiteral("0"));
  set("Web App Order", QStringLiteral("0"));
  set("Dine In", QString::number(totals_.dineIn));
  set("Take Out", QString::number(totals_.takeOut));
  set("Delivery", QString::number(totals_.delivery));
  set("Card Payment", amount(totals_.cardPayment));
  set("Cash Payment", amount(totals_.cashPayment));
  set("Online Payment", amount(0));
  set("Credit Tender", amount(0));
  set("Complementary", amount(0));
  set("Grand Total", amount(totals_.grandTotal));
  set("Opening Cash", amount(totals_.openingCash));
  set("Cash In", amount(totals_.cashIn));
  set("Expected Closing Cash", amount(totals_.expectedClosingCash));
  set("Excess", amount(totals_.excess));
  openNotes_->setText(QString::fromStdString(shift->shiftOpenNotes));
  excessCard_->setStyleSheet(
      QStringLiteral("#excessCard { background: %1; border-radius: 4px; }").arg(excessColor().name()));
  // The button is highlighted and active only while the orders were read and the excess is not
  // negative.
  endShift_->setHighlighted(endShiftActive());
  endShift_->setInactive(!endShiftActive());
  // Printing is blocked only by an orders read error, not by a negative excess.
  print_->setInactive(!ordersProblem_->text().isEmpty());
}

QString ShiftEndScreen::value(const QString& label) const {
  const auto* l = values_.value(label);
  // An unknown label gives an empty string.
  return l ? l->text() : QString();
}

bool ShiftEndScreen::endShiftActive() const {
  return ordersProblem_->text().isEmpty() && totals_.excessNotNegative();
}

QString ShiftEndScreen::ordersProblem() const {
  return ordersProblem_->text();
}

// Re-reads the orders if they are stale. If they still cannot be read, the error is shown as a
// toast and the caller stops.
bool ShiftEndScreen::ordersRead() {
  if (shiftOrdersStale_) recompute();
  if (ordersProblem_->text().isEmpty()) return true;
  showToast(window(), ordersProblem_->text());
  return false;
}

QColor ShiftEndScreen::excessColor() const {
  return totals_.excessNotNegative() ? kGreen200 : kRed200;
}

void ShiftEndScreen::endShift() {
  if (ending_) return;
  if (!ordersRead()) return;
  // The checks run in this order so that an unread orders list or a negative excess is explained
  // to the user before the form's own errors are shown.
  if (!endShiftActive()) {
    explainInactive();
    return;
  }
  if (!form_->validate()) return;
  auto& services = context_.services;
  const auto shift = services.get<ShiftService>().shift.get();
  auto& reg = services.get<RegisterService>();
  const auto staff = reg.posUser.get();
  // Ending needs both an open shift and a signed-in staff member. Without either, the tap does
  // nothing.
  if (!shift || !staff) return;
  const ShiftModel ended = endedShift(*shift, totals_, staff->billingUserName, closedNotes_->text().toStdString(),
                                      services.get<TimerService>().now.get());
  followEnd(services.get<ShiftService>().endShift(ended, reg));
}

// Busy until the end is through, then says how it went.
void ShiftEndScreen::followEnd(QFuture<ActionResult> end) {
  // `ending_` also blocks a second tap while the first end is still running.
  ending_ = true;  // one end at a time
  endShift_->setBusy(true);
  // Disabling the form keeps the figures on screen equal to the ones being filed.
  form_->setEnabled(false);  // the figures on their way are the ones filed
  lastFailure_.clear();
  QPointer<QWidget> window = this->window();
  QPointer<ShiftEndScreen> self = this;
  // The continuation runs in the shift service's context, so it can outlive this page. The page
  // may have been rebuilt after a lock, so `self` is checked before it is touched. The toast is
  // still shown on the window if the window exists.
  end.then(&context_.services.get<ShiftService>().contextObject(), [window, self](const ActionResult& result) {
    showToast(window, result ? kEnded : QString::fromStdString(result.error().message));
    if (self) {
      self->ending_ = false;
      self->endShift_->setBusy(false);
      self->form_->setEnabled(true);
      if (!result) self->lastFailure_ = QString::fromStdString(result.error().message);
      Q_EMIT self->endFinished(result.has_value());
    }
  });
}

// "END SHIFT" cannot run yet: say what is missing rather than doing nothing.
void ShiftEndScreen::explainInactive() {
  // An empty Actual Closing Cash shows its own "Required" message instead of the toast.
  if (!form_->validate()) return;  // the empty field shows "Required"
  showToast(window(), QStringLiteral("The actual closing cash is %1 below the expected closing cash: count the "
                                     "drawer again or enter the cash out.")
                          .arg(amount(-totals_.excess)));
}

void ShiftEndScreen::printReport() {
  if (!ordersRead()) return;
  // Printing uses the current `totals_`. A failure to queue the report is shown as a toast.
  if (auto printed = context_.services.get<PrintQueue>().generateAndPrintShift(totals_); !printed) {
    showToast(window(), printed.error());
  }
}

}  // namespace kelvora
