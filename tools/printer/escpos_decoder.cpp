#include "printer/escpos_decoder.h"

#include <algorithm>

namespace kelvora::printer {

namespace {

// The widest receipt printers have 832 dots a line; a page is kept below 32 million dots (128 MB as
// an image) so that a few kilobytes of commands cannot ask for gigabytes.
constexpr int kMaxPageWidth = 4096;
constexpr std::size_t kMaxPageDots = 32u << 20;

// Rows of dots of the page being printed, each row as one bool per dot.
class PageBuilder {
 public:
  // False, adding nothing, when the page would grow past the limits above.
  bool fits(int width, int height) const {
    const auto w = static_cast<std::size_t>(std::max(width_, width));
    return width <= kMaxPageWidth && w * (rows_.size() + static_cast<std::size_t>(height)) <= kMaxPageDots;
  }
  void addRows(int width, int height, auto dotAt) {
    for (int y = 0; y < height; ++y) {
      std::vector<bool> row(static_cast<std::size_t>(width));
      for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = dotAt(x, y);
      rows_.push_back(std::move(row));
    }
    width_ = std::max(width_, width);
  }
  bool empty() const { return rows_.empty(); }
  QImage take() {
    QImage image(std::max(1, width_), std::max<int>(1, static_cast<int>(rows_.size())), QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
      auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
      const auto& row = rows_[static_cast<std::size_t>(y)];
      for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        if (row[static_cast<std::size_t>(x)]) line[x] = 0xFF000000u;
      }
    }
    rows_.clear();
    width_ = 0;
    return image;
  }

 private:
  std::vector<std::vector<bool>> rows_;
  int width_ = 0;
};

}  // namespace

DecodedJob decodeEscPos(const std::vector<uint8_t>& b) {
  DecodedJob job;
  PageBuilder page;
  std::size_t i = 0;
  const std::size_t n = b.size();
  auto need = [&](std::size_t count) {
    if (i + count > n) {
      job.error = "stream ends inside a command at byte " + std::to_string(i);
      return false;
    }
    return true;
  };
  auto fits = [&](int width, int height) {
    if (page.fits(width, height)) return true;
    job.error = "page too large at byte " + std::to_string(i) + " (at most " + std::to_string(kMaxPageWidth) +
                " dots wide and " + std::to_string(kMaxPageDots) + " dots in all)";
    return false;
  };
  while (i < n && job.error.empty()) {
    const uint8_t c = b[i];
    if (c == 0x1B) {
      if (!need(2)) break;
      const uint8_t cmd = b[i + 1];
      switch (cmd) {
        case '*': {
          if (!need(5)) break;
          const int mode = b[i + 2];
          const int width = b[i + 3] | (b[i + 4] << 8);
          const int bytesPerColumn = (mode == 32 || mode == 33) ? 3 : 1;
          const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerColumn);
          i += 5;
          if (!need(size) || !fits(width, bytesPerColumn * 8)) break;
          const uint8_t* data = &b[i];
          page.addRows(width, bytesPerColumn * 8, [&](int x, int y) {
            return (data[static_cast<std::size_t>(x * bytesPerColumn + y / 8)] & (0x80 >> (y % 8))) != 0;
          });
          ++job.bands;
          i += size;
          continue;
        }
        case 'p':
          if (!need(5)) break;
          i += 5;
          continue;
        case '2':
        case '@':
          i += 2;
          continue;
        default:  // ESC a, ESC 3, ESC !, ESC E, ESC -, ESC d, ESC J, ESC M, ESC t, ESC R: one parameter
          if (!need(3)) break;
          i += 3;
          continue;
      }
      break;
    }
    if (c == 0x1D) {
      if (!need(2)) break;
      const uint8_t cmd = b[i + 1];
      if (cmd == 'V') {
        if (!need(3)) break;
        const uint8_t m = b[i + 2];
        i += (m == 65 || m == 66) ? 4 : 3;
        job.pages.push_back(page.take());
        ++job.cuts;
        continue;
      }
      if (cmd == 'v') {
        if (!need(8)) break;
        const int widthBytes = b[i + 4] | (b[i + 5] << 8);
        const int height = b[i + 6] | (b[i + 7] << 8);
        const std::size_t size = static_cast<std::size_t>(widthBytes) * static_cast<std::size_t>(height);
        i += 8;
        if (!need(size) || !fits(widthBytes * 8, height)) break;
        const uint8_t* data = &b[i];
        page.addRows(widthBytes * 8, height, [&](int x, int y) {
          return (data[static_cast<std::size_t>(y * widthBytes + x / 8)] & (0x80 >> (x % 8))) != 0;
        });
        ++job.rasters;
        i += size;
        continue;
      }
      if (cmd == 'L' || cmd == 'W') {
        if (!need(4)) break;
        i += 4;
        continue;
      }
      if (!need(3)) break;  // GS !, GS B, GS H, ...: one parameter
      i += 3;
      continue;
    }
    if (c == 0x1C) {  // FS . and FS &: no parameter
      i += 2;
      continue;
    }
    if (c == 0x10) {  // DLE EOT n
      i += 3;
      continue;
    }
    if (c >= 0x20) ++job.textBytes;
    ++i;
  }
  if (!page.empty()) job.pages.push_back(page.take());
  return job;
}

}  // namespace kelvora::printer
