#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// The modules of a QR code (error-correction level L, version chosen automatically), row by row.
struct QrMatrix {
  int size = 0;
  std::vector<bool> modules;  // true: dark

  bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y) * size + x]; }
};

std::expected<QrMatrix, std::string> encodeQr(std::string_view text);

}  // namespace kelvora
