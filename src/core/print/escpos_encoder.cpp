/*
 * Turns an image into the ESC/POS bytes of one raster print job, deciding each dot with
 * isPrintedDot and packing the rows into 24-dot bands.
 */
#include "core/print/escpos_encoder.h"

namespace kelvora {

// Colours are inverted first, so dark pixels give large values, and the weights are scaled by
// 1000. A grey of 127 per channel inverts to 128 and sums to 128000, which prints; a grey of 128
// gives 127000, which does not.
bool isPrintedDot(uint32_t argb) {
  const int r = 255 - static_cast<int>((argb >> 16) & 0xFF);
  const int g = 255 - static_cast<int>((argb >> 8) & 0xFF);
  const int b = 255 - static_cast<int>(argb & 0xFF);
  // round(x) > 127 exactly when x >= 127.5; kept in integers so no rounding noise moves the edge.
  return 299 * r + 587 * g + 114 * b >= 127500;
}

// There is always at least one band: height 0 gives 24, 24 gives 48, and 25 gives 48.
int paddedRasterHeight(int height) {
  return (height / 24 + 1) * 24;
}

std::vector<uint8_t> encodeRasterJob(const PixelView& image) {
  const int width = image.width;
  const int height = image.height < 0 ? 0 : image.height;
  const int bands = paddedRasterHeight(height) / 24;
  std::vector<uint8_t> out;
  out.reserve(7 + static_cast<std::size_t>(bands) * (6 + 3 * static_cast<std::size_t>(width)) + 10);
  out.insert(out.end(), {0x1B, 0x61, 0x31, 0x1C, 0x2E, 0x1B, 0x33, 0x10});

  std::vector<uint8_t> band(static_cast<std::size_t>(width) * 3);
  for (int b = 0; b < bands; ++b) {
    std::fill(band.begin(), band.end(), 0);
    const int top = b * 24;
    for (int dy = 0; dy < 24; ++dy) {
      const int y = top + dy;
      // Rows past the image height stay zero, so the padding prints blank.
      if (y >= height) break;
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (dy % 8));
      const std::size_t byteInColumn = static_cast<std::size_t>(dy / 8);
      const uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
      for (int x = 0; x < width; ++x) {
        if (isPrintedDot(row[x])) band[static_cast<std::size_t>(x) * 3 + byteInColumn] |= bit;
      }
    }
    out.insert(out.end(), {0x1B, 0x2A, 0x21, static_cast<uint8_t>(width & 0xFF), static_cast<uint8_t>(width >> 8)});
    out.insert(out.end(), band.begin(), band.end());
    out.push_back(0x0A);
  }
  out.insert(out.end(), {0x1B, 0x32, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x30});
  return out;
}

}  // namespace kelvora
