/*
 * Rounds doubles to whole cents or tenths of a percent in int64, then prints them with integer
 * arithmetic, so no float digits reach the text.
 */
#include "core/order/money.h"

#include <cmath>

namespace kelvora {

namespace {

// Rounds `scaled` to a whole number, halves away from zero, forgiving `slack` below a half.
int64_t roundScaled(double scaled, double slack) {
  // Non-finite input becomes 0, and huge values are clamped so that llround stays within int64.
  if (!std::isfinite(scaled)) return 0;
  constexpr double kLimit = 9.0e18;
  if (scaled > kLimit) return static_cast<int64_t>(kLimit);
  if (scaled < -kLimit) return -static_cast<int64_t>(kLimit);
  // Example: 1.005 * 100 is 100.49999999999999 in binary; with a slack of 1e-3 it rounds to 101
  // cents.
  return std::llround(scaled + std::copysign(slack, scaled));
}

std::string withFraction(int64_t scaled, int64_t unit, int digits) {
  std::string out;
  if (scaled < 0) out.push_back('-');
  // Negating through uint64_t keeps the most negative int64 from overflowing.
  const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  out += std::to_string(magnitude / static_cast<uint64_t>(unit));
  if (digits > 0) {
    std::string fraction = std::to_string(magnitude % static_cast<uint64_t>(unit));
    out.push_back('.');
    // Pads with zeros, so 5 cents print as "0.05".
    out.append(static_cast<std::size_t>(digits) - fraction.size(), '0');
    out += fraction;
  }
  return out;
}

}  // namespace

int64_t toCents(double amount) {
  return roundScaled(amount * 100.0, 1e-3);
}

bool isDue(double amount) {
  return toCents(amount) > 0;
}

double ceilToWholeAmount(double amount) {
  const int64_t cents = toCents(amount);
  // Negative amounts round toward zero: -104.25 gives -104.
  const int64_t whole = cents >= 0 ? (cents + 99) / 100 : -((-cents) / 100);
  return static_cast<double>(whole);
}

std::string numToAmount(double value, bool showFree) {
  const int64_t cents = toCents(value);
  if (showFree && cents == 0) return "Free";
  return withFraction(cents, 100, 2);
}

std::string percentageText(double percent) {
  const int64_t tenths = roundScaled(percent * 10.0, 1e-6);
  // Example: 2.5 gives 25 tenths, shown as "2.5"; 5 gives 50 tenths, shown as "5".
  const bool whole = tenths % 10 == 0;
  return "@" + withFraction(whole ? tenths / 10 : tenths, whole ? 1 : 10, whole ? 0 : 1) + "%";
}

}  // namespace kelvora
