#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora::backoffice {

// Pictures the stand-in serves, drawn in code so the repository carries no binary assets.
std::string logoPng();                        // the demo restaurant's logo, 160x160
std::string coverPng(std::string_view seed);  // a product cover, 320x200, colour derived from `seed`
std::string samplePng();                      // the download screen's sample picture, 800x500

}  // namespace kelvora::backoffice
