/*
 * Lays out a PrintDocument on the fixed logical page and turns it into printer output. One Walker
 * pass visits the elements top to bottom, measuring each and advancing a running y. documentHeight
 * runs that pass without a painter to get the height. renderDocument sizes an image from that
 * height and the capture ratio, then runs the same pass again with a scaled painter, so measuring
 * and drawing share one layout. encodeImage hands the pixels to the ESC/POS raster encoder, and
 * printedBitmap shows which pixels become dots.
 */
#include "printing/document_renderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/print/escpos_encoder.h"
#include "core/print/qr_matrix.h"

namespace kelvora {

namespace {

constexpr double kPage = kPrintPageWidth;
constexpr double kColumnGap = 15;
constexpr double kKeyValueGap = 5;
// Added both above and below each key-value row.
constexpr double kKeyValueSpace = 2;
// Inner padding on every side of a box's text, also added above and below its height.
constexpr double kBoxPadding = 8;

// Lets std::visit take one lambda per element type; an element type with no matching lambda makes
// the visit fail to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// Text is laid out in logical pixels: fonts are sized in pixels of the 320-pixel page.
QFont fontOf(double size, bool bold = false, bool underline = false) {
  QFont f;
  // Rounded to whole pixels with a floor of 1, so a size that rounds to zero or below still gets a
  // 1-pixel font.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  f.setBold(bold);
  f.setUnderline(underline);
  // No hinting, so glyph outlines are not snapped to device pixels. This keeps widths measured
  // unscaled close to those drawn at the capture ratio.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// PrintAlign::left and any value outside the listed cases fall through to AlignLeft.
Qt::Alignment alignOf(PrintAlign a) {
  switch (a) {
    case PrintAlign::center:
      return Qt::AlignHCenter;
    case PrintAlign::right:
      return Qt::AlignRight;
    case PrintAlign::left:
      break;
  }
  return Qt::AlignLeft;
}

// Walks the document once; measures only, or also paints when a painter is given.
class Walker {
 public:
  // A null painter turns every draw into a no-op while y still advances. The image lookup is held
  // by reference and must outlive the walker.
  Walker(QPainter* painter, const ImageLookup& images) : p_(painter), images_(images) {}

  double walk(const PrintDocument& doc) {
    for (const auto& e : doc.elements) {
      std::visit(
          Overloaded{[&](const PrintText& t) { text(t); }, [&](const PrintKeyValue& kv) { keyValue(kv); },
                     [&](const PrintSeparator& s) { separator(s); }, [&](const PrintSpace& s) { y_ += s.height; },
                     [&](const PrintItemTable& t) { table(t); }, [&](const PrintQrCode& c) { qr(c); },
                     [&](const PrintImage& i) { image(i); }, [&](const PrintBox& b) { box(b); }},
          e);
    }
    // The final y is the document height in logical pixels.
    return y_;
  }

 private:
  static QRectF measure(const QFont& font, const QString& s, double width, int flags) {
    QFontMetricsF fm(font);
    // An empty string still takes one line's height, so an empty text element leaves a blank line.
    if (s.isEmpty()) return QRectF(0, 0, 0, fm.height());
    // The 1e6 height is a practically unbounded box, so the returned height is what the text needs
    // when wrapped at the given width.
    return fm.boundingRect(QRectF(0, 0, width, 1e6), flags, s);
  }

  void draw(const QFont& font, const QRectF& r, int flags, const QString& s) {
    if (!p_) return;
    p_->setFont(font);
    p_->setPen(Qt::black);
    p_->drawText(r, flags, s);
  }

  void text(const PrintText& t) {
    const QFont font = fontOf(t.fontSize, t.bold, t.underline);
    QString s = q(t.text);
    int flags = static_cast<int>(alignOf(t.align)) | Qt::AlignTop | Qt::TextExpandTabs;
    // The indent is clamped so that at least 1 pixel of width remains. A negative indent becomes
    // 0, and one beyond the page becomes one less than the page width.
    const double indent = std::clamp(t.indent, 0.0, kPage - 1);
    const double width = kPage - indent;
    if (t.singleLine) {
      // Single-line text is elided before measuring, so the measuring pass and the drawing pass
      // handle the same string.
      s = QFontMetricsF(font).elidedText(s, Qt::ElideRight, width);
      flags |= Qt::TextSingleLine;
    } else {
      flags |= Qt::TextWordWrap;
    }
    const QRectF r = measure(font, s, width, flags);
    draw(font, QRectF(indent, y_, width, r.height()), flags, s);
    y_ += r.height();
  }

  void keyValue(const PrintKeyValue& kv) {
    const QFont keyFont = fontOf(kv.fontSize, true);
    const QFont valueFont = fontOf(kv.fontSize);
    const QString key = q(kv.key) + " : ";
    const QString value = q(kv.value);
    const int wrap = Qt::AlignTop | Qt::TextWordWrap;
    const QRectF k = measure(keyFont, key, kPage, Qt::AlignLeft | wrap);
    // A key wider than the page is cut to the page width, and the value then gets the 1-pixel
    // minimum below.
    const double keyWidth = std::min(kPage, k.width());
    // With expand, the value starts right after the key and is right-aligned to the page edge.
    // Otherwise it starts kKeyValueGap further right and is left-aligned.
    const double valueX = kv.expand ? keyWidth : keyWidth + kKeyValueGap;
    const double valueWidth = std::max(1.0, kPage - valueX);
    const int valueFlags = (kv.expand ? Qt::AlignRight : Qt::AlignLeft) | wrap;
    const QRectF v = measure(valueFont, value, valueWidth, valueFlags);
    // The row is as tall as the taller of the wrapped key and value.
    const double h = std::max(k.height(), v.height());
    y_ += kKeyValueSpace;
    // The key gets one pixel beyond its measured width, so drawing in this rectangle does not wrap
    // it where measuring did not.
    draw(keyFont, QRectF(0, y_, keyWidth + 1, h), Qt::AlignLeft | wrap, key);
    draw(valueFont, QRectF(valueX, y_, valueWidth, h), valueFlags, value);
    y_ += h + kKeyValueSpace;
  }

  void separator(const PrintSeparator& s) {
    y_ += s.spaceAbove;
    if (p_) {
      p_->setPen(Qt::NoPen);
      p_->setBrush(Qt::black);
      // Draws a dashed rule 1 pixel high, with a 4-pixel dash every 8 pixels; the last dash is
      // clipped to the page.
      for (double x = 0; x < kPage; x += 8) p_->drawRect(QRectF(x, y_, std::min(4.0, kPage - x), 1));
    }
    // The rule's 1 pixel counts whether or not it is painted, so both passes agree.
    y_ += 1 + s.spaceBelow;
  }

  void table(const PrintItemTable& t) {
    const QFont body = fontOf(PrintFontSize::medium);
    const QFont head = fontOf(PrintFontSize::medium, true, true);
    QFontMetricsF bm(body), hm(head);
    // widths holds the QTY, PRICE and TOTAL columns; the ITEM column takes whatever is left.
    double widths[3] = {0, 0, 0};
    const QString headings[4] = {"ITEM", "QTY", "PRICE", "TOTAL"};
    if (t.showHeading) {
      // headings[c + 1] skips ITEM, so only the three numeric headings set a minimum width.
      for (int c = 0; c < 3; ++c) widths[c] = hm.horizontalAdvance(headings[c + 1]);
    }
    for (const auto& r : t.rows) {
      widths[0] = std::max(widths[0], bm.horizontalAdvance(q(r.qty)));
      widths[1] = std::max(widths[1], bm.horizontalAdvance(q(r.price)));
      widths[2] = std::max(widths[2], bm.horizontalAdvance(q(r.total)));
    }
    for (double& w : widths) w = std::ceil(w);
    // The item column gets the page minus the three numeric columns and three gaps, but at least
    // 10. Example: widths 20, 40 and 45 on a 320 page leave 320 - 105 - 45 = 170.
    const double itemWidth = std::max(10.0, kPage - widths[0] - widths[1] - widths[2] - 3 * kColumnGap);
    double xs[4] = {0, itemWidth + kColumnGap, 0, 0};
    xs[2] = xs[1] + widths[0] + kColumnGap;
    xs[3] = xs[2] + widths[1] + kColumnGap;
    const double ws[4] = {itemWidth, widths[0], widths[1], widths[2]};
    // Draws one row of four single-line cells and advances y by one line. The item cell is elided
    // to its width; the numeric cells are right-aligned with one pixel of slack.
    auto rowOut = [&](const QFont& font, const QString(&cells)[4], double h) {
      for (int c = 0; c < 4; ++c) {
        const int flags = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop | Qt::TextSingleLine;
        QString s = c == 0 ? QFontMetricsF(font).elidedText(cells[c], Qt::ElideRight, ws[0]) : cells[c];
        draw(font, QRectF(xs[c], y_, ws[c] + (c == 0 ? 0 : 1), h), flags, s);
      }
      y_ += h;
    };
    if (t.showHeading) rowOut(head, headings, hm.height());
    for (const auto& r : t.rows) {
      const QString cells[4] = {q(r.item), q(r.qty), q(r.price), q(r.total)};
      rowOut(body, cells, bm.height());
    }
  }

  void qr(const PrintQrCode& c) {
    // The code is centred horizontally, with its square inset by margin on each side.
    const double left = (kPage - c.size) / 2;
    if (p_) {
      if (auto m = encodeQr(c.data); m && m->size > 0) {
        const double inner = c.size - 2 * c.margin;
        // Each module gets an equal share of the inner square, which may be fractional.
        const double cell = inner / m->size;
        p_->setPen(Qt::NoPen);
        p_->setBrush(Qt::black);
        for (int yy = 0; yy < m->size; ++yy) {
          for (int xx = 0; xx < m->size; ++xx) {
            if (m->dark(xx, yy)) {
              p_->drawRect(QRectF(left + c.margin + xx * cell, y_ + c.margin + yy * cell, cell, cell));
            }
          }
        }
      }
    }
    // The full size is reserved even when nothing is drawn, whether because this is the measuring
    // pass or because encoding failed, so both passes reach the same height.
    y_ += c.size;
  }

  void image(const PrintImage& i) {
    // With no lookup or no URL, the image takes no space.
    if (!images_ || i.url.empty()) return;
    auto img = images_(i.url);
    if (!img || img->isNull() || img->width() == 0) return;
    // The height keeps the aspect ratio at the requested width. Example: a 420x200 image at width
    // 210 is 100 high.
    const double h = i.width * img->height() / img->width();
    if (p_) p_->drawImage(QRectF((kPage - i.width) / 2, y_, i.width, h), *img);
    y_ += h;
  }

  void box(const PrintBox& b) {
    const QFont font = fontOf(PrintFontSize::medium, true);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRectF r = measure(font, q(b.text), kPage - 2 * kBoxPadding, flags);
    const double h = r.height() + 2 * kBoxPadding;
    if (p_) {
      // The 0.5 offset puts the 1-pixel stroke on whole pixels. A raised box is 3 pixels narrower
      // and shorter, which leaves room for the 2-pixel shadow inside the reserved height.
      const QRectF card(0.5, y_ + 0.5, kPage - (b.raised ? 3 : 1), h - (b.raised ? 3 : 1));
      if (b.raised) {
        p_->setPen(Qt::NoPen);
        p_->setBrush(Qt::black);
        // The shadow is filled first at an offset of 2, 2, and the white card is drawn over it.
        p_->drawRoundedRect(card.translated(2, 2), 4, 4);
      }
      p_->setPen(QPen(Qt::black, 1));
      p_->setBrush(Qt::white);
      p_->drawRoundedRect(card, 4, 4);
    }
    draw(font, QRectF(kBoxPadding, y_ + kBoxPadding, kPage - 2 * kBoxPadding, r.height()), flags, q(b.text));
    y_ += h;
  }

  QPainter* p_;
  const ImageLookup& images_;
  double y_ = 0;
};

}  // namespace

double captureRatio(PrinterPaperSize paperSize) {
  return paperSize == PrinterPaperSize::mm58 ? 1.2 : 1.6;
}

double documentHeight(const PrintDocument& document, const ImageLookup& images) {
  return Walker(nullptr, images).walk(document);
}

QImage renderDocument(const PrintDocument& document, double ratio, const ImageLookup& images) {
  // The height is measured first, so the image can be allocated at its final size before painting.
  const double height = documentHeight(document, images);
  const int w = static_cast<int>(std::lround(kPage * ratio));
  // The tiny epsilon stops floating error in a height that is really whole from adding an extra
  // row. At least 1 row is kept, so an empty document still yields a valid image.
  const int h = std::max(1, static_cast<int>(std::ceil(height * ratio - 1e-9)));
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Shapes are drawn without antialiasing, so separators, QR cells and box edges come out without
  // grey edge pixels; only text is smoothed.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.scale(ratio, ratio);
  Walker(&painter, images).walk(document);
  painter.end();
  return image;
}

QByteArray encodeImage(const QImage& source) {
  // Only the 32-bit formats can be read as uint32 pixels, so any other format is converted to
  // ARGB32 first.
  const QImage image = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32);
  const PixelView view{reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(),
                       static_cast<int>(image.bytesPerLine() / 4)};
  const auto bytes = encodeRasterJob(view);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QImage printedBitmap(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  // The height is padded by paddedRasterHeight, and the extra rows stay white.
  QImage out(image.width(), paddedRasterHeight(image.height()), QImage::Format_ARGB32);
  out.fill(Qt::white);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(y));
    // Each pixel becomes opaque black or opaque white according to isPrintedDot.
    for (int x = 0; x < image.width(); ++x) dst[x] = isPrintedDot(row[x]) ? 0xFF000000u : 0xFFFFFFFFu;
  }
  return out;
}

}  // namespace kelvora
