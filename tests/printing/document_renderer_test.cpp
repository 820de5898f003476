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
