/*
 * Builds the payment screen's summary pane and keeps it in step with a PaymentState held by
 * reference. The constructor lays out a centred notice and a body with the header card, scrolling
 * amount rows, balance box, PAID box and two wide buttons. refresh() shows either the notice or
 * the body, depending on whether a guest is selected, and on each changed signal it rebuilds the
 * rows and restyles the balance. The header tap and both buttons call back into the same state,
 * and printingChanged sets both buttons busy or not busy together.
 */
#include "ui/screens/payment/payment_summary_section.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/common/custom_button.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/screens/payment/payment_state.h"

namespace kelvora {

namespace {

constexpr int kRowTextSize = 16;

// The header card: a tap anywhere but on its settings icon leaves the screen.
class HeaderCard : public QFrame {
 public:
  HeaderCard(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("paymentHeader"));
    setStyleSheet(QStringLiteral("#paymentHeader { background: #EEEEEE; border-radius: 8px; }"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(Theme::kMinTouchSize + 12);
  }

 protected:
  // Acts only when the release lands inside the card, so a press dragged off the card before
  // release does nothing; an empty callback is skipped.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

QWidget* separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
  return line;
}

// The joined text is kept in the rowText property, which rowTexts() reads back. For example, key
// "Subtotal" and value "10.00" give "Subtotal : 10.00". The key label takes the stretch, so the
// value sits against the right edge.
QWidget* rowWidget(const PaymentState::Row& row, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("summaryRow"));
  w->setProperty("rowText", row.key + QStringLiteral(" : ") + row.value);
  auto* layout = new QHBoxLayout(w);
  layout->setContentsMargins(0, 3, 0, 3);
  auto* key = new QLabel(row.key, w);
  key->setFont(Theme::font(kRowTextSize));
  auto* value = new QLabel(row.value, w);
  value->setFont(Theme::font(kRowTextSize, QFont::DemiBold));
  layout->addWidget(key, 1);
  layout->addWidget(value);
  return w;
}

CustomButtonOptions wideButton(const QString& label, bool highlighted, std::function<void()> onTap) {
  CustomButtonOptions o;
  o.label = label;
  o.highlighted = highlighted;
  o.onTap = std::move(onTap);
  o.padding = {12, 16, 12, 16};
  o.fontSize = 17;
  return o;
}

}  // namespace

PaymentSummarySection::PaymentSummarySection(PaymentState& state, std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent), state_(state) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 12);
  noGuest_ = new QLabel(QStringLiteral("Please select whole table or guest"), this);
  noGuest_->setAlignment(Qt::AlignCenter);
  noGuest_->setWordWrap(true);
  noGuest_->setFont(Theme::font(18, QFont::DemiBold));
  outer->addWidget(noGuest_, 1);

  body_ = new QWidget(this);
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  header_ = new HeaderCard([this] { state_.leave(); }, body_);
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(8, 4, 4, 4);
  auto* back = new QLabel(header_);
  back->setPixmap(Icons::back().pixmap(24, 24));
  // The back icon and the header text let mouse events pass through, so taps on them reach the
  // card and leave the screen.
  back->setAttribute(Qt::WA_TransparentForMouseEvents);
  headerRow->addWidget(back);
  headerText_ = new QLabel(header_);
  headerText_->setFont(Theme::font(17, QFont::DemiBold));
  headerText_->setWordWrap(true);
  headerText_->setAttribute(Qt::WA_TransparentForMouseEvents);
  headerRow->addWidget(headerText_, 1);
  // Read before openSettings is moved into the button, since a moved-from std::function cannot be
  // relied on to say whether it held a target.
  const bool hasSettings = static_cast<bool>(openSettings);
  settings_ = new IconButton(Icons::menu(), std::move(openSettings), header_);
  settings_->setToolTip(QStringLiteral("Order settings"));
  // Shown only where the order settings panel can be opened.
  settings_->setVisible(hasSettings);
  headerRow->addWidget(settings_);
  layout->addWidget(header_);

  // With a resizable widget the rows holder follows the viewport width, and only the rows scroll;
  // the balance and buttons stay fixed below.
  auto* scroll = new QScrollArea(body_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* rowsHolder = new QWidget(scroll);
  rows_ = new QVBoxLayout(rowsHolder);
  rows_->setContentsMargins(4, 8, 4, 8);
  rows_->setSpacing(0);
  scroll->setWidget(rowsHolder);
  layout->addWidget(scroll, 1);

  balance_ = new QLabel(body_);
  balance_->setAlignment(Qt::AlignCenter);
  balance_->setFont(Theme::font(22, QFont::Bold));
  balance_->setMinimumHeight(64);
  layout->addWidget(balance_);
  paid_ = new QLabel(QStringLiteral("PAID"), body_);
  paid_->setAlignment(Qt::AlignCenter);
  paid_->setFont(Theme::font(22, QFont::Bold));
  paid_->setMinimumHeight(56);
  paid_->setStyleSheet(QStringLiteral("background: #2E7D32; color: white; border-radius: 10px;"));
  layout->addWidget(paid_);
  complete_ = new CustomButton(
      wideButton(QStringLiteral("Complete Payment & Print Paid Bill"), true, [this] { state_.complete(); }), body_);
  layout->addWidget(complete_);
  print_ = new CustomButton(
      wideButton(QStringLiteral("Print Pending / Due Bill"), false, [this] { state_.printDueBill(); }), body_);
  layout->addWidget(print_);
  outer->addWidget(body_, 1);

  connect(&state_, &PaymentState::changed, this, &PaymentSummarySection::refresh);
  connect(&state_, &PaymentState::printingChanged, this, [this](bool printing) {
    print_->setBusy(printing);
    complete_->setBusy(printing);
  });
  // Run once here so the pane matches the current selection before any change arrives.
  refresh();
}

QStringList PaymentSummarySection::rowTexts() const {
  QStringList out;
  // Keeps only widgets tagged summaryRow, which skips separators and the trailing stretch. For
  // example, two charge rows, one total row and no tender rows make six layout items, and three
  // strings come back.
  for (int i = 0; i < rows_->count(); ++i) {
    if (auto* w = rows_->itemAt(i)->widget(); w && w->objectName() == QStringLiteral("summaryRow"))
      out << w->property("rowText").toString();
  }
  return out;
}

void PaymentSummarySection::refresh() {
  const bool hasGuest = state_.selectedGuest() != nullptr;
  noGuest_->setVisible(!hasGuest);
  body_->setVisible(hasGuest);
  // With no guest, the old rows stay in the layout but hidden until a later refresh that has a
  // guest.
  if (!hasGuest) return;
  headerText_->setText(state_.headerText());
  // A few rows: built anew at each change.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    // takeAt(0) returns null once the layout is empty, which ends the loop. Widgets go through
    // deleteLater, so none is destroyed while it may still be handling an event; the layout item
    // itself is freed at once.
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  // New rows are parented to the scrolling holder in this order: charges, separator, totals,
  // separator, tenders, then a stretch that keeps them at the top.
  QWidget* holder = rows_->parentWidget();
  for (const auto& row : state_.chargeRows()) rows_->addWidget(rowWidget(row, holder));
  rows_->addWidget(separator(holder));
  for (const auto& row : state_.totalRows()) rows_->addWidget(rowWidget(row, holder));
  rows_->addWidget(separator(holder));
  for (const auto& row : state_.tenderRows()) rows_->addWidget(rowWidget(row, holder));
  rows_->addStretch();

  balance_->setText(state_.balanceText());
  // Red while the summary reports an amount due, green otherwise.
  balance_->setStyleSheet(QStringLiteral("color: white; border-radius: 10px; background: %1;")
                              .arg(state_.summary().hasDue ? QStringLiteral("#D32F2F") : QStringLiteral("#2E7D32")));
  paid_->setVisible(state_.showsPaid());
  complete_->setVisible(state_.showsCompletion());
}

}  // namespace kelvora
