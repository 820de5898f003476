/*
 * Helpers for the customer list: a phone-number search ranked by where the match falls,
 * month-and-day texts built from a CustomerDate's local fields, the address cell's text, and
 * lookups that return a pointer into the given list or null.
 */
#include "core/customer/customer_rules.h"

#include <algorithm>
#include <array>

namespace kelvora {

namespace {

constexpr std::array<std::string_view, 12> kMonths{"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};

std::string_view monthName(int month) {
  // A month outside 1 to 12 gives an empty name, so the texts below come out as " 4" rather than
  // failing.
  return month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : std::string_view();
}

}  // namespace

std::vector<NewCustomerModel> searchCustomersByPhone(const std::vector<NewCustomerModel>& customers,
                                                     std::string_view text) {
  if (text.empty()) return customers;
  std::vector<std::pair<std::size_t, const NewCustomerModel*>> found;
  for (const auto& c : customers) {
    // The match's byte offset is kept as the sort key; customers without a match are left out.
    if (const auto at = c.userPhoneNumber.find(text); at != std::string::npos) found.emplace_back(at, &c);
  }
  // Sorted on the offset alone and stably: for "55", "555-0101" (offset 0) comes before "0155"
  // (offset 2), and equal offsets keep the list's order.
  std::ranges::stable_sort(found, {}, [](const auto& f) { return f.first; });
  std::vector<NewCustomerModel> out;
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(*f.second);
  return out;
}

std::string monthDayText(const std::optional<CustomerDate>& date) {
  if (!date) return {};
  const LocalDateTime f = date->fields();
  return std::string(monthName(f.month)) + " " + std::to_string(f.day);
}

std::string shortMonthDayText(const std::optional<CustomerDate>& date) {
  if (!date) return {};
  const LocalDateTime f = date->fields();
  return std::string(monthName(f.month).substr(0, 3)) + " " + std::to_string(f.day);
}

std::string shortMonthDayYearText(const std::optional<CustomerDate>& date) {
  if (!date) return {};
  return shortMonthDayText(date) + ", " + std::to_string(date->fields().year);
}

std::string customerAddressCell(const NewCustomerModel& customer) {
  if (customer.userAddress.empty()) return {};
  const auto& a = customer.userAddress.front();
  std::string text;
  // Details "12 Main St", an empty city, state "CA" and two addresses in all give "12 Main St, CA
  // (+1 more)".
  for (const std::string* part : {&a.addressDetails, &a.addressCity, &a.addressState}) {
    if (part->empty()) continue;
    if (!text.empty()) text += ", ";
    text += *part;
  }
  if (customer.userAddress.size() > 1) text += " (+" + std::to_string(customer.userAddress.size() - 1) + " more)";
  return text;
}

const NewCustomerModel* customerWithPhone(const std::vector<NewCustomerModel>& customers, std::string_view phone) {
  for (const auto& c : customers) {
    // Exact comparison and the first match wins; the returned pointer stays valid only while the
    // vector is unchanged.
    if (c.userPhoneNumber == phone) return &c;
  }
  return nullptr;
}

const NewCustomerModel* customerWithId(const std::vector<NewCustomerModel>& customers, std::string_view id) {
  for (const auto& c : customers) {
    if (c.id && *c.id == id) return &c;
  }
  return nullptr;
}

}  // namespace kelvora
