#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/models/kot_model.h"
#include "core/models/pos_order_model.h"
#include "core/print/print_document.h"

namespace kelvora {

// The table of a dine-in order, when it has one.
struct TablePlace {
  std::string groupName;
  std::string tableName;
};

// "<table group> <table>" for a dine-in order with a table, else the order type's name with spaces,
// upper case ("TAKE OUT").
std::string placeText(const PosOrderModel& order, const std::optional<TablePlace>& table);

// The ticket group a line is printed under.
struct KotGroupRef {
  std::string id;
  std::string name;
};

// What the kitchen ticket needs beyond the order, filled by the caller.
struct KotTicketInfo {
  std::optional<TablePlace> table;
  std::string registerName;
  std::string registerCountId;  // the register's count_id
  std::string staffName;        // the signed-in staff member
  // The group of a product (never none: unknown products go to the default group).
  std::function<KotGroupRef(std::string_view productId)> groupOf;
};

// The groups of a KOT in order of first occurrence (KOT lines, then each guest's lines).
std::vector<KotGroupRef> kotGroups(const KotModel& kot, const std::function<KotGroupRef(std::string_view)>& groupOf);

// The kitchen ticket: one section per group, lines by course, whole table first, then the guests.
PrintDocument kotKot(const KotModel& kot, const PosOrderModel& order, const KotTicketInfo& info);

}  // namespace kelvora
