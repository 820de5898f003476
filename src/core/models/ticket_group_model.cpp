/*
 * Builds kitchen-station groups and converts them to and from JSON objects. fromMap reads the
 * fields in order and stops at the first bad one. A missing id gets a fresh UUID, createdAt must
 * parse as ISO 8601, and color must parse through HexColor. A printer object under "printerIp" is
 * read by PrinterModel, and its errors are reported within that key. toMap writes createdAt with
 * toIsoLocal and the colour as six RRGGBB digits, so the alpha byte is not written.
 */
#include "core/models/ticket_group_model.h"

#include <cstdio>

#include "core/hex_color.h"
#include "core/uuid.h"

namespace kelvora {

std::string colorToRgbHex(uint32_t argb) {
  // Eight hex digits plus the terminating NUL fit exactly in nine bytes.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", argb);
  // Skipping the first two digits drops the alpha, e.g. 0xFF3F51B5 prints "FF3F51B5" and becomes
  // "3F51B5".
  return std::string(buf + 2, 6);
}

TicketGroupModel TicketGroupModel::create(std::string name, uint32_t color, TimePoint now, bool isDefault) {
  TicketGroupModel g;
  g.id = newUuidV1();
  g.name = std::move(name);
  g.isDefault = isDefault;
  g.createdAt = now;
  g.color = color;
  return g;
}

TicketGroupModel TicketGroupModel::mainKitchen(TimePoint now) {
  return create("Main Kitchen", kIndigo, now, true);
}

ReadResult<TicketGroupModel> TicketGroupModel::fromMap(const json::object& map) {
  TicketGroupModel g;
  KELVORA_TRY(id, readOptText(map, "id"));
  // A record without an id still loads, under a newly generated one.
  g.id = id ? *id : newUuidV1();
  KELVORA_TRY(name, readText(map, "name"));
  g.name = std::move(name);
  KELVORA_TRY(isDefault, readBool(map, "isDefault"));
  g.isDefault = isDefault;
  KELVORA_TRY(ids, readArray(map, "productIds"));
  KELVORA_TRY(productIds,
              readList<std::string>(*ids, "productIds", [](const json::value& v) { return asText(v, ""); }));
  g.productIds = std::move(productIds);
  KELVORA_TRY(createdText, readText(map, "createdAt"));
  const auto createdAt = parseIso8601(createdText);
  // A present but unparsable date fails the whole record rather than defaulting.
  if (!createdAt) return readFailure("createdAt", "not a date-time: \"" + createdText + "\"");
  g.createdAt = *createdAt;
  KELVORA_TRY(colorText, readText(map, "color"));
  const auto color = HexColor::parse(colorText);
  if (!color) return readFailure("color", "not a colour: \"" + colorText + "\"");
  g.color = *color;
  KELVORA_TRY(printerMap, readOptObject(map, "printerIp"));
  if (printerMap != nullptr) {
    auto printer = PrinterModel::fromMap(*printerMap);
    // Prefixing the printer's error with "printerIp" tells the caller which nested key failed.
    if (!printer) return std::unexpected(printer.error().within("printerIp"));
    g.printer = std::move(*printer);
  }
  return g;
}

json::object TicketGroupModel::toMap() const {
  json::array ids;
  for (const auto& p : productIds) ids.emplace_back(p);
  json::object o;
  o["id"] = id;
  o["name"] = name;
  o["isDefault"] = isDefault;
  o["productIds"] = std::move(ids);
  o["createdAt"] = toIsoLocal(createdAt);
  // With no printer the key is still written, as null.
  o["printerIp"] = printer ? json::value(printer->toMap()) : json::value(nullptr);
  o["color"] = colorToRgbHex(color);
  return o;
}

TicketGroupModel TicketGroupModel::copyWith(std::optional<PrinterModel> newPrinter) const {
  // Everything else is copied unchanged; nullopt removes the printer.
  TicketGroupModel g = *this;
  g.printer = std::move(newPrinter);
  return g;
}

}  // namespace kelvora
