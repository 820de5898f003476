/*
 * Draws placeholder pictures in code and returns each one as PNG file bytes held in a string. Each
 * public function passes a per-pixel colour callback to encodePng. encodePng lays out raw
 * scanlines, deflates them with zlib and wraps them in IHDR, IDAT and IEND chunks. mix and fromHue
 * are the colour helpers those callbacks use for gradients and seed-derived hues. No state is kept
 * between calls.
 */
#include "backoffice/png_image.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace kelvora::backoffice {

namespace {

// Byte order matches what encodePng writes for each pixel: red, then green, then blue.
struct Rgb {
  std::uint8_t r, g, b;
};

// Most significant byte first, as PNG requires for lengths and dimensions; 300 is written as 00 00
// 01 2C.
void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// A chunk is its data length, a four-character type, the data, then a CRC-32 over type and data
// but not the length. That is why the type is joined to the data before it is appended and
// checksummed. type must point to at least four characters.
void appendChunk(std::string& out, const char* type, const std::string& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  out += typed;
  appendBigEndian(out, static_cast<std::uint32_t>(
                           crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// An 8-bit RGB PNG of `width` x `height` whose pixels come from `pixel(x, y)`.
std::string encodePng(int width, int height, const std::function<Rgb(int, int)>& pixel) {
  std::string raw;
  // Each row is one filter byte plus three bytes per pixel, so a 160-pixel row takes 481 bytes.
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    // Filter type 0 stores the scanline as is, so the reader applies no prediction to it.
    raw += '\0';  // filter: none
    for (int x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y);
      raw += static_cast<char>(c.r);
      raw += static_cast<char>(c.g);
      raw += static_cast<char>(c.b);
    }
  }
  // compressBound gives the worst-case deflate size, so the buffer is large enough. compress2 then
  // writes the real length back into packedSize, and the string is trimmed to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
  packed.resize(packedSize);

  // IHDR body: width, height, bit depth, colour type, then three zero bytes for the compression,
  // filter and interlace methods.
  std::string header;
  appendBigEndian(header, static_cast<std::uint32_t>(width));
  appendBigEndian(header, static_cast<std::uint32_t>(height));
  header += '\x08';  // bit depth
  header += '\x02';  // colour type: RGB
  header += std::string(3, '\0');

  // Readers check this standard eight-byte PNG signature before reading any chunk.
  std::string png = "\x89PNG\r\n\x1a\n";
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  // IEND carries no data, so its chunk is a zero length, the type and the CRC of the type alone.
  appendChunk(png, "IEND", "");
  return png;
}

// Linear blend from a at t = 0 to b at t = 1, with t clamped first so callers can pass raw ratios.
// Each channel truncates: 135 toward 230 at t = 0.5 gives 182.
Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + (y - x) * t); };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// Gives a fully saturated hue, scaled into 80..220 per channel. h is the 60-degree sector (0 to 5)
// and x is the rising or falling component within it. Hue 90 gives h = 1.5 and x = 0.5, so r =
// 0.5, g = 1, b = 0, which scale to 150, 220, 80.
Rgb fromHue(double hue) {
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = 1, g = x;
      break;
    case 1:
      r = x, g = 1;
      break;
    case 2:
      g = 1, b = x;
      break;
    case 3:
      g = x, b = 1;
      break;
    case 4:
      r = x, b = 1;
      break;
    default:
      r = 1, b = x;
      break;
  }
  auto scale = [](double v) { return static_cast<std::uint8_t>(80 + v * 140); };
  return {scale(r), scale(g), scale(b)};
}

}  // namespace

// Green disc of radius 76 on white, with a white letter made of three stroke tests. Pixel centres
// (+0.5) keep the disc symmetric about (80, 80).
std::string logoPng() {
  constexpr int kSize = 160;
  const Rgb green{0x2E, 0x7D, 0x32}, white{255, 255, 255};
  return encodePng(kSize, kSize, [&](int x, int y) -> Rgb {
    const double dx = x - kSize / 2.0 + 0.5, dy = y - kSize / 2.0 + 0.5;
    if (dx * dx + dy * dy > 76.0 * 76.0) return white;
    // A "K": one upright stroke and two diagonals meeting at its middle.
    const bool stem = dx > -34 && dx < -18 && dy > -44 && dy < 44;
    // Each diagonal is a band within 11 of a 45-degree line through (-18, 0) from the centre. The
    // sign of dy keeps it to one half, and the dx and dy bounds box it in.
    const bool upper = dy <= 0 && std::fabs((dx + 18) + dy) < 11 && dx > -22 && dx < 34 && dy > -44;
    const bool lower = dy >= 0 && std::fabs((dx + 18) - dy) < 11 && dx > -22 && dx < 34 && dy < 44;
    return stem || upper || lower ? white : green;
  });
}

// The hash of seed picks one of 360 hues, so a seed keeps its colours for a given standard
// library. The gradient runs from that hue at row 0 to 40 degrees further at row 199. A light ring
// lies between radii 62 and 70 around the centre.
std::string coverPng(std::string_view seed) {
  const double hue = static_cast<double>(std::hash<std::string_view>{}(seed) % 360);
  const Rgb top = fromHue(hue), bottom = fromHue(hue + 40);
  return encodePng(320, 200, [&](int x, int y) -> Rgb {
    const Rgb base = mix(top, bottom, y / 199.0);
    const double dx = x - 160.0, dy = y - 100.0;
    const bool plate = dx * dx + dy * dy < 70.0 * 70.0 && dx * dx + dy * dy > 62.0 * 62.0;
    return plate ? Rgb{250, 250, 250} : base;
  });
}

// Sky gradient reaching its lighter colour at row 300, then a hill edge made from two sine waves
// around row 330. Below the hill, green darkens over 170 rows. A sun disc of radius 45 at (620,
// 110) shows only above the hill.
std::string samplePng() {
  return encodePng(800, 500, [](int x, int y) -> Rgb {
    const Rgb sky = mix({135, 190, 235}, {230, 240, 250}, y / 300.0);
    const double hill = 330 + 40 * std::sin(x / 90.0) + 20 * std::sin(x / 37.0);
    if (y > hill) return mix({70, 140, 60}, {40, 90, 40}, (y - hill) / 170.0);
    const double dx = x - 620.0, dy = y - 110.0;
    if (dx * dx + dy * dy < 45.0 * 45.0) return {250, 210, 90};
    return sky;
  });
}

}  // namespace kelvora::backoffice
