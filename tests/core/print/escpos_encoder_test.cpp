/*
 * Checks the raster encoder that turns an ARGB pixel view into one printer job: a fixed header,
 * one band for each 24 rows of the padded height, and a fixed trailer. The Picture helper builds a
 * white or filled ARGB buffer and hands it to the encoder as a PixelView. Each test finds bytes by
 * offset, using the eight header bytes and bandSize for the length of one band. The cases pin the
 * width in each band header, the height padding rule, the bit order of dots within a column, and
 * the luminance cut that decides whether a dot prints.
 */
#include "core/print/escpos_encoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvora {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// Holds one ARGB value per pixel, row after row, white unless another fill is given; set indexes a
// pixel as y * width + x.
struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  Picture(int w, int h, uint32_t fill = kWhite) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  PixelView view() const { return {pixels.data(), width, height, width}; }
  void set(int x, int y, uint32_t v) { pixels[static_cast<std::size_t>(y) * width + x] = v; }
};

const std::vector<uint8_t> kHeader = {0x1B, 0x61, 0x31, 0x1C, 0x2E, 0x1B, 0x33, 0x10};
const std::vector<uint8_t> kTrailer = {0x1B, 0x32, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x30};

// One band is five header bytes, then three bytes per column for its 24 dots, then one closing
// byte. At 384 dots wide that is 5 + 1152 + 1 = 1158 bytes.
std::size_t bandSize(int width) {
  return 5 + 3 * static_cast<std::size_t>(width) + 1;
}

TEST(EscPosEncoder, BandHeaderCarriesTheWidthInDotsLowByteFirst) {
  const struct {
    int width;
    uint8_t nL, nH;
  } cases[] = {{384, 0x80, 0x01}, {512, 0x00, 0x02}};
  for (const auto& c : cases) {
    Picture p(c.width, 10);
    const auto bytes = encodeRasterJob(p.view());
    ASSERT_GT(bytes.size(), kHeader.size() + 5);
    // The first band header starts right after the eight header bytes. Its last two bytes split
    // the width low byte first: 384 is 0x0180, so it gives 0x80 then 0x01.
    const std::vector<uint8_t> band(bytes.begin() + 8, bytes.begin() + 13);
    EXPECT_EQ(band, (std::vector<uint8_t>{0x1B, 0x2A, 0x21, c.nL, c.nH})) << c.width;
  }
}

TEST(EscPosEncoder, HeightIsPaddedToTheNextMultipleOf24StrictlyAbove) {
  // A height that is already a multiple of 24 still gains a whole band, so 24 pads to 48 and 0
  // pads to 24.
  const std::pair<int, int> cases[] = {{120, 144}, {1, 24}, {23, 24}, {24, 48}, {0, 24}, {48, 72}};
  for (auto [h, padded] : cases) EXPECT_EQ(paddedRasterHeight(h), padded) << h;
}

TEST(EscPosEncoder, AHundredPixelViewAt58mmGivesSixBandsTheLastBlank) {
  // 100 logical pixels at ratio 1.2: 120 rows, all black.
  Picture p(384, 120, kBlack);
  const auto bytes = encodeRasterJob(p.view());
  // 120 rows pad to 144, which is six bands of 24. Rows 120 to 143 have no pixels, so the sixth
  // band prints nothing even though the picture is all black.
  ASSERT_EQ(bytes.size(), kHeader.size() + 6 * bandSize(384) + kTrailer.size());
  EXPECT_TRUE(std::equal(kHeader.begin(), kHeader.end(), bytes.begin()));
  EXPECT_TRUE(std::equal(kTrailer.begin(), kTrailer.end(), bytes.end() - static_cast<long>(kTrailer.size())));
  for (int b = 0; b < 6; ++b) {
    const auto start = bytes.begin() + static_cast<long>(kHeader.size() + b * bandSize(384));
    EXPECT_EQ(*(start + static_cast<long>(bandSize(384)) - 1), 0x0A);
    const bool allSet = std::all_of(start + 5, start + 5 + 3 * 384, [](uint8_t v) { return v == 0xFF; });
    const bool allClear = std::all_of(start + 5, start + 5 + 3 * 384, [](uint8_t v) { return v == 0x00; });
    if (b == 5)
      EXPECT_TRUE(allClear) << "band " << b;
    else
      EXPECT_TRUE(allSet) << "band " << b;
  }
}

TEST(EscPosEncoder, AWhitePageGivesOnlyEmptyBandsAndTheCut) {
  Picture p(512, 200);
  const auto bytes = encodeRasterJob(p.view());
  const int bands = 9;  // 200 -> 216
  ASSERT_EQ(bytes.size(), kHeader.size() + bands * bandSize(512) + kTrailer.size());
  for (int b = 0; b < bands; ++b) {
    const auto start = bytes.begin() + static_cast<long>(kHeader.size() + b * bandSize(512));
    EXPECT_EQ(std::vector<uint8_t>(start, start + 5), (std::vector<uint8_t>{0x1B, 0x2A, 0x21, 0x00, 0x02}));
    EXPECT_TRUE(std::all_of(start + 5, start + 5 + 3 * 512, [](uint8_t v) { return v == 0; }));
  }
  EXPECT_TRUE(std::equal(kTrailer.begin(), kTrailer.end(), bytes.end() - static_cast<long>(kTrailer.size())));
}

TEST(EscPosEncoder, DotsAreTopToBottomMostSignificantBitFirst) {
  Picture p(2, 24);
  p.set(0, 0, kBlack);   // first byte, top bit
  p.set(0, 9, kBlack);   // second byte, second bit
  p.set(1, 23, kBlack);  // third byte of column 1, lowest bit
  const auto bytes = encodeRasterJob(p.view());
  // Bytes 13 to 18 are the first band's data: column 0's three bytes, then column 1's. Row 9 falls
  // in the second byte, which covers rows 8 to 15, and sets its second-highest bit, 0x40.
  const std::vector<uint8_t> data(bytes.begin() + 13, bytes.begin() + 19);
  EXPECT_EQ(data, (std::vector<uint8_t>{0x80, 0x40, 0x00, 0x00, 0x00, 0x01}));
}

TEST(EscPosEncoder, DotRuleIsDarkerThanLuminance128AndIgnoresAlpha) {
  const struct {
    uint32_t argb;
    bool printed;
  } cases[] = {
      {0xFF000000, true},
      {0xFFFFFFFF, false},
      {0xFF7F7F7F, true},   // 127 grey is dark
      {0xFF808080, false},  // 128 grey is light
      {0x00000000, true},   // transparent black still prints
      {0xFFFF0000, true},   // red: luminance 76
      {0xFF00FF00, false},  // green: luminance 150
      {0xFF0000FF, true},   // blue: luminance 29
      // Inverted (0,0,255-b): 0.114 * 255 = 29 -> never a dot from blue alone.
      {0xFFFFFF00, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPrintedDot(c.argb), c.printed) << std::hex << c.argb;
}

}  // namespace
}  // namespace kelvora
