#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora {

// A 32-bit ARGB colour read from a text: upper-cased, every "#" removed, "FF" put in front of
// exactly six remaining digits, then read as base 16. Not hexadecimal (or empty): nullopt.
class HexColor {
 public:
  static std::optional<uint32_t> parse(std::string_view text);
  explicit HexColor(uint32_t argb) : argb_(argb) {}
  uint32_t argb() const { return argb_; }

 private:
  uint32_t argb_;
};

// A ten-shade palette (50, 100, 200 ... 900) in which every shade is one colour.
struct MaterialColor {
  static constexpr std::array<int, 10> kShades = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900};
  uint32_t value = 0;
  std::array<uint32_t, 10> shades{};
  uint32_t shade(int index) const;  // e.g. shade(500); an unknown index gives the palette's own value
};

MaterialColor colorToMaterialColor(uint32_t argb);

}  // namespace kelvora
