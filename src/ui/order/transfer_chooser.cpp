/*
 * Builds the first step of "Transfer Order": a scrolling list of check boxes, one per guest
 * followed by one per line of that guest (unfired lines, then fired), each kept in rows_ with its
 * guest id and line id. Ticking a guest ticks and disables that guest's line boxes. choice() reads
 * only boxes that are both checked and enabled, so a ticked guest is reported whole and its lines
 * are not listed again. showTransferChooser puts a chooser in an app dialog, and when the dialog
 * closes it hands the answer either the choice or none.
 */
#include "ui/order/transfer_chooser.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QPointer>

#include "ui/common/app_dialog.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"

namespace kelvora {

namespace {

// Example: quantity 2, product "Soup", variant "Large", fired gives "2 x Soup (Large)   - sent to
// kitchen"; without a variant the brackets are left out.
QString lineText(const ProductQty& line, bool fired) {
  QString text = QString::number(line.quantity) + QStringLiteral(" x ") + QString::fromStdString(line.productName);
  if (!line.variantName.empty()) text += QStringLiteral(" (") + QString::fromStdString(line.variantName) + ')';
  return text + (fired ? QStringLiteral("   - sent to kitchen") : QString());
}

QCheckBox* box(const QString& text, int size, bool bold, QWidget* parent) {
  auto* b = new QCheckBox(text, parent);
  b->setFont(Theme::font(size, bold ? QFont::Bold : QFont::Normal));
  b->setMinimumHeight(48);
  b->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 32px; height: 32px; }"));
  return b;
}

}  // namespace

TransferChooser::TransferChooser(const PosOrderModel& order, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("transferChooser"));
  setFixedSize(640, 600);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->setSpacing(10);
  auto* heading = new QLabel(QStringLiteral("Transfer Order: choose guests or items"), this);
  heading->setFont(Theme::font(22, QFont::Bold));
  layout->addWidget(heading);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* column = new QWidget();
  auto* list = new QVBoxLayout(column);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(2);
  for (const auto& guest : order.guestList) {
    // Only a whole-table guest with no lines, unfired or fired, is skipped; any other guest gets a
    // box, even one without lines.
    if (guest.pds.empty() && guest.firedPds.empty() && guest.isWholeTable) continue;
    QString name = QString::fromStdString(guest.name);
    if (guest.isPaid) name += QStringLiteral("  (paid)");
    auto* guestBox = box(name, 19, true, column);
    // A paid guest's box is disabled, and choice() drops disabled boxes, so a paid guest never
    // reaches the answer.
    guestBox->setEnabled(!guest.isPaid);
    list->addWidget(guestBox);
    // An empty line id marks the guest's own row; guestBox() and choice() tell guest rows from
    // line rows by it.
    rows_.push_back({guest.localId, {}, guestBox});
    std::vector<QCheckBox*> lines;
    // Captures guest, column and lines by reference, which holds because it is only called within
    // this pass of the loop.
    auto addLine = [&](const ProductQty& line, bool fired) {
      auto* b = box(lineText(line, fired), 17, false, column);
      b->setEnabled(!guest.isPaid);
      b->setContentsMargins(36, 0, 0, 0);
      list->addWidget(b);
      rows_.push_back({guest.localId, line.id, b});
      lines.push_back(b);
    };
    for (const auto& l : guest.pds) addLine(l, false);
    for (const auto& l : guest.firedPds) addLine(l, true);
    // A ticked guest takes all of its lines along.
    connect(guestBox, &QCheckBox::toggled, this, [lines](bool on) {
      for (auto* b : lines) {
        b->setChecked(on);
        b->setEnabled(!on);
      }
    });
  }
  // rows_ is empty only when the order has no guests or every guest was skipped above.
  if (rows_.empty()) {
    auto* none = new QLabel(QStringLiteral("This order has no items to transfer."), column);
    none->setFont(Theme::font(18));
    list->addWidget(none);
  }
  list->addStretch();
  scroll->setWidget(column);
  layout->addWidget(scroll, 1);

  auto* buttons = new QHBoxLayout();
  CustomButtonOptions cancel;
  cancel.label = QStringLiteral("Cancel");
  cancel.fontSize = 18;
  cancel.padding = {24, 14, 24, 14};
  cancel.onTap = [this] { AppDialog::closeFrom(this); };
  CustomButtonOptions next = cancel;
  next.label = QStringLiteral("Next");
  next.highlighted = true;
  // Next closes the dialog with true as its result, and showTransferChooser reads only that as a
  // choice.
  next.onTap = [this] { AppDialog::closeFrom(this, true); };
  buttons->addStretch();
  buttons->addWidget(new CustomButton(cancel, this));
  next_ = new CustomButton(next, this);
  buttons->addWidget(next_);
  layout->addLayout(buttons);
}

TransferChoice TransferChooser::choice() const {
  TransferChoice out;
  for (const auto& row : rows_) {
    // Example: guest g1 is ticked with lines l1 and l2, and guest g2 is not ticked but its line l3
    // is. The result is guestIds {g1} and lines {(g2, l3)}, because l1 and l2 are disabled.
    if (!row.box->isChecked() || !row.box->isEnabled()) continue;
    if (row.lineId.empty())
      out.guestIds.push_back(row.guestId);
    else
      out.lines.emplace_back(row.guestId, row.lineId);
  }
  return out;
}

// Linear search for the row with this guest id and an empty line id; nullptr when there is none.
QCheckBox* TransferChooser::guestBox(const std::string& guestId) const {
  for (const auto& row : rows_) {
    if (row.guestId == guestId && row.lineId.empty()) return row.box;
  }
  return nullptr;
}

QCheckBox* TransferChooser::lineBox(const std::string& guestId, const std::string& lineId) const {
  for (const auto& row : rows_) {
    if (row.guestId == guestId && row.lineId == lineId) return row.box;
  }
  return nullptr;
}

void showTransferChooser(QWidget* screen, const PosOrderModel& order,
                         std::function<void(std::optional<TransferChoice>)> answer) {
  auto* chooser = new TransferChooser(order);
  // The result arrives as the dialog closes, while the chooser still exists to be read.
  showAppDialog(screen, chooser, [chooser = QPointer<TransferChooser>(chooser), answer](const QVariant& result) {
    // An empty answer is never called.
    if (!answer) return;
    if (!result.toBool() || !chooser) return answer(std::nullopt);
    answer(chooser->choice());
  });
}

}  // namespace kelvora
