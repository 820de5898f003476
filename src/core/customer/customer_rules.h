#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/new_customer_model.h"

namespace kelvora {

// The customers whose phone number contains `text`, those where it occurs earlier first (equal
// positions keep the list's order); all of them, in order, for an empty text.
std::vector<NewCustomerModel> searchCustomersByPhone(const std::vector<NewCustomerModel>& customers,
                                                     std::string_view text);

// "March 4", "Mar 4" and "Mar 4, 2019" (English, United States); empty for no date.
std::string monthDayText(const std::optional<CustomerDate>& date);
std::string shortMonthDayText(const std::optional<CustomerDate>& date);
std::string shortMonthDayYearText(const std::optional<CustomerDate>& date);

// The customer list's address cell: the first address as "details, city, state" (empty parts left
// out), with " (+N more)" when there are others; empty without an address.
std::string customerAddressCell(const NewCustomerModel& customer);

// The customer that `phone` names, or none.
const NewCustomerModel* customerWithPhone(const std::vector<NewCustomerModel>& customers, std::string_view phone);
const NewCustomerModel* customerWithId(const std::vector<NewCustomerModel>& customers, std::string_view id);

}  // namespace kelvora
