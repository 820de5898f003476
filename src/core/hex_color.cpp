/*
 * Reads colour texts into 32-bit ARGB values and builds a palette whose ten shades all hold one
 * colour.
 */
#include "core/hex_color.h"

#include <cctype>
#include <string>

namespace kelvora {

std::optional<uint32_t> HexColor::parse(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c != '#') digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  // Six digits get an opaque alpha: "#1e88e5" becomes FF1E88E5; other lengths up to 16 are read as
  // they are, so "abc" gives 0x00000ABC.
  if (digits.size() == 6) digits = "FF" + digits;
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(d);
  }
  return static_cast<uint32_t>(value & 0xFFFFFFFFu);  // a colour keeps the low 32 bits
}

uint32_t MaterialColor::shade(int index) const {
  for (std::size_t i = 0; i < kShades.size(); ++i) {
    if (kShades[i] == index) return shades[i];
  }
  return value;
}

MaterialColor colorToMaterialColor(uint32_t argb) {
  MaterialColor c;
  c.value = argb;
  c.shades.fill(argb);
  return c;
}

}  // namespace kelvora
