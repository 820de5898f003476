#pragma once

#include <QPainter>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "core/models/product_qty.h"

namespace kelvora {

// How an order line shows (the billing screen's line tile, the KOT details): the veg bar, an optional
// red delete icon, quantity, a tab and the product name on up to two lines, the line amount, and one
// indented row per add-on with its amount for the line's quantity ("Free" at zero).
struct OrderLinePainter {
  static constexpr int kMainRowHeight = 52;
  static constexpr int kAddonRowHeight = 24;
  static constexpr int kDeleteWidth = 40;

  static int height(const ProductQty& line);
  // The delete icon's area inside a line painted in `rect`.
  static QRect deleteRect(const QRect& rect);
  static void paint(QPainter& p, const QRect& rect, const ProductQty& line, bool removable);
  // "2 \tPaneer Tikka".
  static QString lineText(const ProductQty& line);
  static QString amountText(const ProductQty& line);
};

// One line as a plain widget, not interactive (the KOT details dialog).
class OrderLineTile : public QWidget {
 public:
  OrderLineTile(ProductQty line, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {320, OrderLinePainter::height(line_)}; }
  const ProductQty& line() const { return line_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ProductQty line_;
};

}  // namespace kelvora
