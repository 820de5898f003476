#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/models/printer_model.h"

namespace kelvora {

// A kitchen station that receives the tickets of its products on its own printer.
struct TicketGroupModel {
  static constexpr uint32_t kIndigo = 0xFF3F51B5;

  std::string id;
  std::string name;
  bool isDefault = false;
  std::vector<std::string> productIds;
  TimePoint createdAt;
  uint32_t color = kIndigo;  // ARGB
  std::optional<PrinterModel> printer;

  static TicketGroupModel create(std::string name, uint32_t color, TimePoint now, bool isDefault = false);
  // The group every product falls back to; made on first start and never removed.
  static TicketGroupModel mainKitchen(TimePoint now);

  static ReadResult<TicketGroupModel> fromMap(const json::object& map);
  json::object toMap() const;
  TicketGroupModel copyWith(std::optional<PrinterModel> newPrinter) const;
  bool operator==(const TicketGroupModel&) const = default;
};

// Six upper-case hexadecimal digits RRGGBB (the alpha is dropped).
std::string colorToRgbHex(uint32_t argb);

}  // namespace kelvora
