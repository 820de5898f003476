/*
 * Paints one order line into a rectangle with a QPainter, and wraps that painting in a
 * non-interactive widget. A line's height is the main row plus one row per add-on. The main row
 * holds the veg bar, an optional delete icon whose area deleteRect also reports, the quantity and
 * name text, and the right-aligned amount. The painter state is saved and restored around all
 * drawing, so callers keep their own pen and font.
 */
#include "ui/order/order_line_painter.h"

#include <QFontMetrics>
#include <QTextOption>

#include "core/order/money.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"

namespace kelvora {

namespace {

QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr QRgb kVeg = 0xFF388E3C;
constexpr QRgb kNonVeg = 0xFFD32F2F;

}  // namespace

// Example: two add-ons give 52 + 2 × 24 = 100 pixels.
int OrderLinePainter::height(const ProductQty& line) {
  return kMainRowHeight + kAddonRowHeight * static_cast<int>(line.addons.size());
}

QRect OrderLinePainter::deleteRect(const QRect& rect) {
  // The icon starts 12 pixels in, after the veg bar, and covers the main row only.
  return {rect.left() + 12, rect.top(), kDeleteWidth, kMainRowHeight};
}

QString OrderLinePainter::lineText(const ProductQty& line) {
  return QString::number(line.quantity) + QStringLiteral(" \t") + fromStd(line.productName);
}

QString OrderLinePainter::amountText(const ProductQty& line) {
  // Price and tax are added per unit, then multiplied by the quantity: price 100, tax 5 and
  // quantity 2 format 210.
  return fromStd(numToAmount((line.price + line.tax) * static_cast<double>(line.quantity)));
}

void OrderLinePainter::paint(QPainter& p, const QRect& rect, const ProductQty& line, bool removable) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRect main(rect.left(), rect.top(), rect.width(), kMainRowHeight);
  // A 4 by 20 bar centred on the main row, coloured by isVeg.
  p.fillRect(QRect(main.left() + 4, main.center().y() - 10, 4, 20), QColor::fromRgba(line.isVeg ? kVeg : kNonVeg));
  // Without the delete icon the text starts 12 pixels in. With it, the text starts 4 pixels past
  // the icon's right edge, which is left + 55 because QRect::right is left + width − 1.
  int x = main.left() + 12;
  if (removable) {
    const QRect del = deleteRect(rect);
    Icons::trash(QColor::fromRgba(Theme::kRed)).paint(&p, del.adjusted(8, 14, -8, -14));
    x = del.right() + 4;
  }
  QFont amountFont = Theme::font(15, QFont::DemiBold);
  const QString amount = amountText(line);
  // The 12 pixels added to the measured amount keep the name from running into it.
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 12;
  const QRect textRect(x, main.top() + 2, main.right() - amountWidth - x - 4, main.height() - 4);
  QFont textFont = Theme::font(15);
  p.setFont(textFont);
  p.setPen(Qt::black);
  // Two lines at most, the second cut with an ellipsis.
  const QFontMetrics fm(textFont);
  QString text = lineText(line);
  text.replace(QLatin1Char('\t'), QStringLiteral("  "));
  QStringList rows;
  QString rest = text;
  for (int r = 0; r < 2 && !rest.isEmpty(); ++r) {
    // A text that fits, or the second row, is elided once and ends the loop; elidedText leaves
    // text that already fits unchanged.
    if (r == 1 || fm.horizontalAdvance(rest) <= textRect.width()) {
      rows << fm.elidedText(rest, Qt::ElideRight, textRect.width());
      break;
    }
    int cut = rest.size();
    while (cut > 1 && fm.horizontalAdvance(rest.left(cut)) > textRect.width()) --cut;
    const int space = rest.left(cut).lastIndexOf(QLatin1Char(' '));
    if (space > 0) cut = space;
    rows << rest.left(cut);
    // The rest is trimmed so the second row does not begin with the space it broke at.
    rest = rest.mid(cut).trimmed();
  }
  const int lineHeight = fm.height();
  // Centres the one or two rows vertically inside the text rectangle.
  int y = textRect.top() + (textRect.height() - lineHeight * static_cast<int>(rows.size())) / 2;
  for (const QString& row : rows) {
    p.drawText(QRect(textRect.left(), y, textRect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, row);
    y += lineHeight;
  }
  p.setFont(amountFont);
  p.drawText(QRect(main.right() - amountWidth, main.top(), amountWidth - 6, main.height()),
             Qt::AlignRight | Qt::AlignVCenter, amount);
  QFont addonFont = Theme::font(13);
  p.setFont(addonFont);
  p.setPen(QColor::fromRgba(Theme::kGrey700));
  int ay = main.bottom() + 1;
  for (const auto& addon : line.addons) {
    // Add-on rows are indented 16 pixels past the text start and stacked under the main row.
    const QRect row(x + 16, ay, main.right() - x - 22, kAddonRowHeight);
    const QString price = fromStd(numToAmount(addon.itemAddonPrice() * static_cast<double>(line.quantity), true));
    p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, price);
    // The name gets the width the price leaves, less a 12-pixel gap, and is elided to fit.
    const int pw = QFontMetrics(addonFont).horizontalAdvance(price) + 12;
    p.drawText(QRect(row.left(), row.top(), row.width() - pw, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(addonFont).elidedText(fromStd(addon.name()), Qt::ElideRight, row.width() - pw));
    ay += kAddonRowHeight;
  }
  p.restore();
}

OrderLineTile::OrderLineTile(ProductQty line, QWidget* parent) : QWidget(parent), line_(std::move(line)) {
  // The minimum height follows the add-on count; this tile never shows the delete icon.
  setMinimumHeight(OrderLinePainter::height(line_));
}

void OrderLineTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  OrderLinePainter::paint(p, rect(), line_, false);
}

}  // namespace kelvora
