#include "core/chime_wav.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace kelvora {

namespace {

constexpr int kRate = 22'050;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putText(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<std::uint8_t> chimeWav() {
  // Two notes a fifth apart, each fading out, so that the sound stands out from a printer's noise.
  const double notes[] = {880.0, 1318.5};
  constexpr int kNoteSamples = kRate * 22 / 100;
  std::vector<std::int16_t> samples;
  samples.reserve(std::size(notes) * kNoteSamples);
  for (double frequency : notes) {
    for (int i = 0; i < kNoteSamples; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double attack = std::min(1.0, i / (kRate * 0.005));
      const double envelope = attack * std::exp(-t * 9.0);
      const double value = 0.6 * envelope * std::sin(2 * std::numbers::pi * frequency * t);
      samples.push_back(static_cast<std::int16_t>(std::lround(value * 32'767)));
    }
  }
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putText(out, "RIFF");
  put32(out, 36 + dataBytes);
  putText(out, "WAVE");
  putText(out, "fmt ");
  put32(out, 16);         // size of the format block
  put16(out, 1);          // PCM
  put16(out, 1);          // mono
  put32(out, kRate);      // samples a second
  put32(out, kRate * 2);  // bytes a second
  put16(out, 2);          // bytes a frame
  put16(out, 16);         // bits a sample
  putText(out, "data");
  put32(out, dataBytes);
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace kelvora
