#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelvora {

// A view of 32-bit pixels 0xAARRGGBB, row after row (`stride` pixels per row).
struct PixelView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  uint32_t at(int x, int y) const { return pixels[static_cast<std::ptrdiff_t>(y) * stride + x]; }
};

// Whether a pixel is printed: after colour inversion its luminance round(0.299 R + 0.587 G + 0.114 B)
// is above 127, i.e. the source is darker than luminance 128. Alpha is not looked at.
bool isPrintedDot(uint32_t argb);

// Rows of the raster after padding: the next multiple of 24 strictly above the height.
int paddedRasterHeight(int height);

// The ESC/POS job for one image: centre alignment, ESC 3 16, one ESC * mode-33 band per 24 rows
// (width in dots as nL nH; 3 bytes per column, top dot in the most significant bit; LF), default
// line spacing, five line feeds and a full cut.
std::vector<uint8_t> encodeRasterJob(const PixelView& image);

}  // namespace kelvora
