/*
 * Lays out the kitchen ticket for one KOT as a PrintDocument. kotGroups finds which ticket groups
 * the KOT's lines fall into, and kotKot prints one section per group. Each section has a title
 * with the KOT name, bill number and place; then, for each course, the whole-table lines followed
 * by each guest's lines of that group; then a footer naming the register, staff, group and KOT
 * time. The group of a line comes only from the caller's groupOf.
 */
#include "core/print/kot_layout.h"

#include <algorithm>

#include "core/models/course_type.h"
#include "core/models/order_type.h"
#include "core/order/kot_building.h"
#include "core/text_case.h"

namespace kelvora {

namespace {

// Add-on lines sit this far in, wrapped lines included, so that they read as part of their item.
constexpr double kAddonIndent = 24;

std::string upper(const std::string& text) {
  return toUpperUtf8(text);
}

// Underscores become spaces without any change of case; placeText upper-cases the result.
std::string spacedTypeName(OrderType type) {
  std::string name(orderTypeName(type));
  std::ranges::replace(name, '_', ' ');
  return name;
}

PrintText centred(std::string text, double size, bool bold, bool underline) {
  return PrintText{std::move(text), PrintAlign::center, size, bold, underline, false};
}

PrintText plain(std::string text) {
  return PrintText{std::move(text), PrintAlign::left, PrintFontSize::medium};
}

// Prints as "2 X Burger - Large": quantity, product name, then variant name.
std::string lineText(const ProductQty& line) {
  return std::to_string(line.quantity) + " X " + line.productName + " - " + line.variantName;
}

}  // namespace

std::string placeText(const PosOrderModel& order, const std::optional<TablePlace>& table) {
  // The table is used only for dine-in orders; any other type prints its type name even when a
  // table is given.
  if (order.orderType == OrderType::DINE_IN && table) return table->groupName + " " + table->tableName;
  return upper(spacedTypeName(order.orderType));
}

std::vector<KotGroupRef> kotGroups(const KotModel& kot, const std::function<KotGroupRef(std::string_view)>& groupOf) {
  std::vector<KotGroupRef> groups;
  auto see = [&](const ProductQty& line) {
    KotGroupRef g = groupOf(line.productId);
    // A group is kept once, by id, at its first occurrence; later lines of the same group add
    // nothing.
    if (std::ranges::none_of(groups, [&](const KotGroupRef& k) { return k.id == g.id; })) groups.push_back(g);
  };
  for (const auto& line : kot.pds) see(line);
  for (const auto& guest : kot.guestList) {
    for (const auto& line : guest.pds) see(line);
  }
  return groups;
}

PrintDocument kotKot(const KotModel& kot, const PosOrderModel& order, const KotTicketInfo& info) {
  PrintDocument doc;
  doc.add(PrintText{});  // fixes the page width
  const std::string place = placeText(order, info.table);
  const auto groups = kotGroups(kot, info.groupOf);

  for (const auto& group : groups) {
    // A line belongs to the section when its course matches and groupOf places its product in this
    // group. groupOf is called again here for every line and course.
    auto inSection = [&](const ProductQty& line, CourseType course) {
      return line.course == course && info.groupOf(line.productId).id == group.id;
    };
    // The title repeats for each group, so each group's part of the ticket can be read on its own.
    doc.add(centred(kot.name + " - " + order.countId + " - (" + place + ")", 20, false, true));
    for (CourseType course : kAllCourseTypes) {
      std::vector<const ProductQty*> table;
      for (const auto& line : kot.pds) {
        if (inSection(line, course)) table.push_back(&line);
      }
      std::vector<std::pair<const GuestModel*, std::vector<const ProductQty*>>> guests;
      for (const auto& guest : kot.guestList) {
        std::vector<const ProductQty*> lines;
        for (const auto& line : guest.pds) {
          if (inSection(line, course)) lines.push_back(&line);
        }
        if (!lines.empty()) guests.emplace_back(&guest, std::move(lines));
      }
      // A course with no lines in this group prints no label.
      if (table.empty() && guests.empty()) continue;

      doc.add(centred(std::string(courseTypeLabel(course)), 20, true, false));
      if (!table.empty()) {
        doc.add(PrintText{kWholeTableName, PrintAlign::left, 18, true, true});
        // The order's KOT note prints under the whole-table heading of every course that has
        // whole-table lines.
        if (auto note = getKotNoteText(order.kotNotes); !note.empty()) doc.add(plain(note));
        for (const auto* line : table) {
          doc.add(plain(lineText(*line)));
          for (const auto& addon : line->addons) {
            PrintText text = plain("@ " + addon.name());
            text.indent = kAddonIndent;
            doc.add(std::move(text));
          }
        }
      }
      for (const auto& [guest, lines] : guests) {
        doc.add(PrintText{guest->name, PrintAlign::left, 18, true, true});
        if (auto note = getKotNoteText(guest->kotNotes); !note.empty()) doc.add(plain(note));
        for (const auto* line : lines) doc.add(plain(lineText(*line)));
      }
    }
    // The footer closes each group section: the register with its count id and the staff name,
    // then the group name with the KOT's creation time.
    doc.add(PrintSeparator{10, 10});
    doc.add(centred(upper(info.registerName) + " - R" + info.registerCountId + " (" + upper(info.staffName) + ")",
                    PrintFontSize::medium, false, false));
    doc.add(centred(upper(group.name) + " - " + printedDateTime(toLongDateTime(kot.createdAt)), PrintFontSize::medium,
                    false, false));
  }
  return doc;
}

}  // namespace kelvora
