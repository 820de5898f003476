/*
 * Declares the printer's paper sizes and transports, their name conversions, and the printer
 * record with its map form.
 */
#pragma once

#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/json.h"

namespace kelvora {

enum class PrinterPaperSize { mm58, mm80 };
enum class PrinterConnectionType { usb, bluetooth, network };

// The names equal the enumerator spellings and are what the map stores.
std::string_view toName(PrinterPaperSize size);
std::string_view toName(PrinterConnectionType type);
// "PrinterPaperSize.mm80", "PrinterConnectionType.network".
std::string toText(PrinterPaperSize size);
std::string toText(PrinterConnectionType type);
// key names the map field that is reported when the name is unknown.
ReadResult<PrinterPaperSize> paperSizeFromName(std::string_view name, std::string_view key);
ReadResult<PrinterConnectionType> connectionTypeFromName(std::string_view name, std::string_view key);

// One receipt printer: where it is reached, its roll width and its transport.
struct PrinterModel {
  std::string id;
  std::string address;
  PrinterPaperSize paperSize = PrinterPaperSize::mm80;
  PrinterConnectionType connectionType = PrinterConnectionType::network;
  // create stores this as given, while fromMap reads it from ISO text.
  TimePoint createdAt;

  // A new printer: a new identifier, created now.
  static PrinterModel create(std::string address, PrinterPaperSize paperSize, PrinterConnectionType connectionType,
                             TimePoint now);

  static ReadResult<PrinterModel> fromMap(const json::object& map);
  json::object toMap() const;
  // Keeps the id, connection type and creation time.
  PrinterModel copyWith(std::string newAddress, PrinterPaperSize newPaperSize) const;
  bool operator==(const PrinterModel&) const = default;
};

}  // namespace kelvora
