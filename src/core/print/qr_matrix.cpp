/*
 * Encodes a text into a QrMatrix with libqrencode at level L, then copies the module grid out row
 * by row.
 */
#include "core/print/qr_matrix.h"

#include <qrencode.h>

#include <memory>

namespace kelvora {

std::expected<QrMatrix, std::string> encodeQr(std::string_view text) {
  const std::string data(text);
  // Version 0 lets the library pick the smallest version that holds the data.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.data()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  if (!code) return std::unexpected("the text does not fit in a QR code");
  QrMatrix m;
  m.size = code->width;
  m.modules.resize(static_cast<std::size_t>(m.size) * m.size);
  // Each libqrencode byte carries several flags; bit 0 alone marks a dark module.
  for (std::size_t i = 0; i < m.modules.size(); ++i) m.modules[i] = (code->data[i] & 1) != 0;
  return m;
}

}  // namespace kelvora
