#include "printing/document_renderer.h"

#include <gtest/gtest.h>

#include "core/print/bill_layout.h"
#include "core/print/escpos_encoder.h"

namespace kelvora {
namespace {

TEST(DocumentRenderer, PaperSizeSetsWidthAndHeightIsRoundedUp) {
  PrintDocument doc;
  doc.add(PrintSpace{100});
  const struct {
    PrinterPaperSize size;
    int width, height;
  } cases[] = {{PrinterPaperSize::mm58, 384, 120}, {PrinterPaperSize::mm80, 512, 160}};
  for (const auto& c : cases) {
    const QImage image = renderDocument(doc, captureRatio(c.size));
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
  }
  PrintDocument odd;
  odd.add(PrintSpace{10.3});
  EXPECT_EQ(renderDocument(odd, 1.2).height(), 13);  // 12.36 rounds up
}

TEST(DocumentRenderer, A100PixelViewOn58mmEncodesToSixBandsTheLastBlank) {
  PrintDocument doc;
  doc.add(PrintText{"Kelvora", PrintAlign::center, 30, true});
  doc.add(PrintSpace{100 - documentHeight(doc)});
  const QImage image = renderDocument(doc, 1.2);
  ASSERT_EQ(image.height(), 120);
  const QByteArray bytes = encodeImage(image);
  const qsizetype band = 6 + 3 * 384;
  ASSERT_EQ(bytes.size(), 8 + 6 * band + 10);
  const QByteArray first = bytes.mid(8 + 5, 3 * 384);
  const QByteArray last = bytes.mid(8 + 5 * band + 5, 3 * 384);
  EXPECT_NE(first.count('\0'), first.size()) << "the text prints in the first band";
  EXPECT_EQ(last.count('\0'), last.size());
}

TEST(DocumentRenderer, TextIsDrawnInBlackAndEveryElementTakesRoom) {
  BillHeader header;
  header.branchName = "Morvane";
  auto order = PosOrderModel::create("S1", {}, std::nullopt, OrderType::TAKE_OUT, TimePoint{});
  const PrintDocument bill = generateBill(order, OrderPriceSummaryModel{}, header);
  const QImage image = renderDocument(bill, 1.6);
  EXPECT_GT(image.height(), 800);
  int dots = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dots += isPrintedDot(image.pixel(x, y)) ? 1 : 0;
  }
  EXPECT_GT(dots, 5000);
  // A missing logo takes no room; a loaded one does, scaled to 210 logical pixels wide.
  QImage logo(100, 50, QImage::Format_ARGB32);
  logo.fill(Qt::black);
  header.logoUrl = "https://cdn/logo.png";
  const PrintDocument withLogo = generateBill(order, OrderPriceSummaryModel{}, header);
  const double plain = documentHeight(withLogo);
  const double logoHeight = documentHeight(withLogo, [&](const std::string& url) -> std::optional<QImage> {
    if (url == "https://cdn/logo.png") return logo;
    return std::nullopt;
  });
  EXPECT_DOUBLE_EQ(logoHeight - plain, 105);
}

// Leftmost dark column within rows [y0, y1) and columns from `x0`; the width when there is none.
int leftEdge(const QImage& image, int y0, int y1, int x0 = 0) {
  int left = image.width();
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y) {
    for (int x = x0; x < left; ++x) {
      if (isPrintedDot(image.pixel(x, y))) left = x;
    }
  }
  return left;
}

// A long add-on name wraps under itself, not back to the left margin.
TEST(DocumentRenderer, IndentedTextKeepsItsIndentWhenItWraps) {
  PrintDocument one;
  one.add(PrintText{"@ Cream"});
  PrintDocument doc;
  PrintText addon{"@ Whipped cream with salted caramel, roasted hazelnuts and a little dark chocolate"};
  addon.indent = 24;
  doc.add(addon);
  const double ratio = 1.6;
  const QImage image = renderDocument(doc, ratio);
  ASSERT_GE(documentHeight(doc), 2 * documentHeight(one)) << "the name wraps";
  const int indent = static_cast<int>(24 * ratio);
  EXPECT_GE(leftEdge(image, 0, image.height()), indent - 1);
  // The wrapped lines start at the indent, as the first one does.
  const int line = static_cast<int>(documentHeight(one) * ratio);
  EXPECT_NEAR(leftEdge(image, line, image.height()), leftEdge(image, 0, line), 3);
}

// However narrow the value's room, the long date-time breaks only between the date and the time.
TEST(DocumentRenderer, ALongDateTimeBreaksOnlyBetweenDateAndTime) {
  auto row = [](std::string key, std::string value) {
    PrintDocument d;
    d.add(PrintKeyValue{std::move(key), std::move(value), true});
    return d;
  };
  const double line = documentHeight(row("K", "x")) - 4;  // 2 pixels above and below the row
  const QImage timeAlone = renderDocument(row("K", "7:05:09 PM"), 1);
  const int timeLeft = leftEdge(timeAlone, 0, timeAlone.height(), 160);
  const std::string value = printedDateTime("December 14, 2026 7:05:09 PM");
  int wrapped = 0;
  for (int n = 1; n <= 14; ++n) {  // a wider key leaves the value less room; the key stays on one line
    const auto doc = row(std::string(static_cast<std::size_t>(n), 'W'), value);
    const double lines = (documentHeight(doc) - 4) / line;
    if (lines < 1.5) continue;
    ++wrapped;
    EXPECT_LT(lines, 2.5) << n;
    const QImage image = renderDocument(doc, 1);
    const int secondLine = static_cast<int>(2 + line);
    EXPECT_NEAR(leftEdge(image, secondLine + 1, static_cast<int>(2 + 2 * line)), timeLeft, 2)
        << "the second line holds the whole time, key of " << n;
  }
  EXPECT_GT(wrapped, 0);
}

TEST(DocumentRenderer, PrintedBitmapPadsLikeTheRaster) {
  QImage image(10, 24, QImage::Format_ARGB32);
  image.fill(Qt::white);
  image.setPixel(3, 5, qRgb(20, 20, 20));
  const QImage printed = printedBitmap(image);
  EXPECT_EQ(printed.height(), 48);
  EXPECT_EQ(printed.pixel(3, 5), 0xFF000000u);
  EXPECT_EQ(printed.pixel(4, 5), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kelvora
