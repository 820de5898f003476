#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/read_error.h"

namespace kelvora {

// A day the back office keeps for a customer (birthday, marriage day). A text with a zone ("...Z") is
// shown on the calendar day it names, not on the local day of that instant, so a birthday sent at
// midnight UTC stays on its day west of Greenwich; it is written back in the form it came in.
struct CustomerDate {
  TimePoint time;
  bool utc = false;

  // A local day (from the date picker).
  static CustomerDate localDay(int year, int month, int day);
  // ISO-8601 date or date-time text; none when it does not parse.
  static std::optional<CustomerDate> parse(std::string_view text);
  // The calendar fields of the day as the text named them.
  LocalDateTime fields() const;
  std::string toText() const;

  bool operator==(const CustomerDate&) const = default;
};

// One delivery address of a customer.
struct CustomerAddressModel {
  std::optional<std::string> id;  // "_id": none until the back office has registered it
  std::string addressDetails;
  std::string addressCity;
  std::string addressState;
  double addressLat = 0;
  double addressLng = 0;

  static ReadResult<CustomerAddressModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const CustomerAddressModel&) const = default;
};

// A customer of the client, as the back office keeps it.
struct NewCustomerModel {
  std::optional<std::string> id;  // "_id": none for a customer not registered yet
  std::string userName;
  std::string userPhoneNumber;
  std::optional<double> walletBalance;
  std::optional<int64_t> userLoyalityPoints;
  std::optional<std::string> userEmail;
  std::optional<CustomerDate> dateOfBirth;
  std::optional<CustomerDate> dateOfMarriage;
  std::vector<CustomerAddressModel> userAddress;
  bool userSubscribedToNewsLetter = false;

  static ReadResult<NewCustomerModel> fromMap(const json::object& map);
  // Keys that are none are left out (`user_address` and the newsletter flag are always written).
  json::object toMap() const;

  bool operator==(const NewCustomerModel&) const = default;
};

}  // namespace kelvora
