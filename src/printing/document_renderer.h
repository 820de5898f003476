#pragma once

#include <QImage>

#include <functional>
#include <optional>
#include <string>

#include "core/models/printer_model.h"
#include "core/print/print_document.h"

namespace kelvora {

// Looks up an image (the logo) by address; none while it is not loaded.
using ImageLookup = std::function<std::optional<QImage>(const std::string& url)>;

// Capture pixel ratio of a roll width: 1.2 for 58 mm (384 dots), 1.6 otherwise (512 dots).
double captureRatio(PrinterPaperSize paperSize);

// Height of the document in logical pixels on the 320-pixel page.
double documentHeight(const PrintDocument& document, const ImageLookup& images = {});

// Draws the document on a white page 320 x ratio pixels wide, its height the logical height times
// the ratio rounded up.
QImage renderDocument(const PrintDocument& document, double ratio, const ImageLookup& images = {});

// The ESC/POS bytes of an image (see encodeRasterJob).
QByteArray encodeImage(const QImage& image);

// What a printer prints of an image: black dots on white, padded with blank rows like the raster.
QImage printedBitmap(const QImage& image);

}  // namespace kelvora
