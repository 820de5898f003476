#pragma once

#include <cstdint>
#include <vector>

namespace kelvora {

// A short two-note chime as a WAV file (16-bit mono PCM, 22,050 samples a second), made by code so
// that the terminal carries no sound file: what announces a new web-app order.
std::vector<std::uint8_t> chimeWav();

}  // namespace kelvora
