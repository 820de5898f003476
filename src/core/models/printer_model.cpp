/*
 * Names the printer enums, reads them back from those names, and builds, reads, writes and edits
 * printer records. toName is the one spelling used by toText, the FromName readers and toMap, so a
 * printer survives a round trip through its map.
 */
#include "core/models/printer_model.h"

#include "core/uuid.h"

namespace kelvora {

std::string_view toName(PrinterPaperSize size) {
  // Any value other than mm58 is named "mm80".
  return size == PrinterPaperSize::mm58 ? "mm58" : "mm80";
}

std::string_view toName(PrinterConnectionType type) {
  switch (type) {
    case PrinterConnectionType::usb:
      return "usb";
    case PrinterConnectionType::bluetooth:
      return "bluetooth";
    case PrinterConnectionType::network:
      return "network";
  }
  // Only an out-of-range value reaches here, and it is named as a network printer.
  return "network";
}

std::string toText(PrinterPaperSize size) {
  return "PrinterPaperSize." + std::string(toName(size));
}
std::string toText(PrinterConnectionType type) {
  return "PrinterConnectionType." + std::string(toName(type));
}

ReadResult<PrinterPaperSize> paperSizeFromName(std::string_view name, std::string_view key) {
  // The match is exact and case-sensitive; the key only labels the failure, e.g. paperSize with
  // unknown paper size "A4".
  for (auto v : {PrinterPaperSize::mm58, PrinterPaperSize::mm80}) {
    if (toName(v) == name) return v;
  }
  return readFailure(std::string(key), "unknown paper size \"" + std::string(name) + "\"");
}

ReadResult<PrinterConnectionType> connectionTypeFromName(std::string_view name, std::string_view key) {
  for (auto v : {PrinterConnectionType::usb, PrinterConnectionType::bluetooth, PrinterConnectionType::network}) {
    if (toName(v) == name) return v;
  }
  return readFailure(std::string(key), "unknown connection type \"" + std::string(name) + "\"");
}

PrinterModel PrinterModel::create(std::string address, PrinterPaperSize paperSize, PrinterConnectionType connectionType,
                                  TimePoint now) {
  return {newUuidV1(), std::move(address), paperSize, connectionType, now};
}

ReadResult<PrinterModel> PrinterModel::fromMap(const json::object& map) {
  // A missing id is replaced by a fresh identifier at the end, so a map without one still loads
  // but gets a different id on each read.
  KELVORA_TRY(id, readOptText(map, "id"));
  KELVORA_TRY(address, readText(map, "address"));
  KELVORA_TRY(paperName, readText(map, "paperSize"));
  KELVORA_TRY(paperSize, paperSizeFromName(paperName, "paperSize"));
  KELVORA_TRY(connectionName, readText(map, "connectionType"));
  KELVORA_TRY(connectionType, connectionTypeFromName(connectionName, "connectionType"));
  KELVORA_TRY(createdText, readText(map, "createdAt"));
  // createdAt must parse as ISO 8601, and the failure quotes the text that was found.
  const auto createdAt = parseIso8601(createdText);
  if (!createdAt) return readFailure("createdAt", "not a date-time: \"" + createdText + "\"");
  return PrinterModel{id ? *id : newUuidV1(), address, paperSize, connectionType, *createdAt};
}

json::object PrinterModel::toMap() const {
  return {{"id", id},
          {"address", address},
          {"paperSize", toName(paperSize)},
          {"connectionType", toName(connectionType)},
          {"createdAt", toIsoLocal(createdAt)}};
}

PrinterModel PrinterModel::copyWith(std::string newAddress, PrinterPaperSize newPaperSize) const {
  // Identity, transport and creation time carry over; only the address and paper size change.
  return {id, std::move(newAddress), newPaperSize, connectionType, createdAt};
}

}  // namespace kelvora
