#pragma once

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvora::printer {

// What one job printed: one page per cut (a trailing page without a cut is kept too).
struct DecodedJob {
  std::vector<QImage> pages;  // black dots on white
  int cuts = 0;
  int bands = 0;      // ESC * bands
  int rasters = 0;    // GS v 0 images
  int textBytes = 0;  // printable bytes outside images (text printing)
  std::string error;  // empty when the stream was read to its end
};

// Reads an ESC/POS stream: ESC * (8- and 24-dot modes) bands and GS v 0 raster images are stacked top
// to bottom; GS V ends a page; other commands are skipped by their length.
DecodedJob decodeEscPos(const std::vector<uint8_t>& bytes);

}  // namespace kelvora::printer
