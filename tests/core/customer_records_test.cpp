/*
 * Checks how a customer record is read from and written to its map, and how missing, null and
 * malformed values are read and reported. It also checks how stored dates show under a different
 * time zone, the phone search and the address cell. kMaya carries every key and is the base that
 * most tests read, or edit one key of, while customer() builds a bare record with only a name and
 * a phone. Reading goes through NewCustomerModel::fromMap, which gives either a record or an error
 * naming the key path, and writing goes through toMap.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/customer/customer_rules.h"
#include "core/json.h"
#include "core/models/new_customer_model.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

using fixtures::parseObject;

// Every key is set here: the birth date is a bare day, while the marriage date is a UTC midnight
// with a trailing Z, and the time zone test relies on that difference.
const std::string kMaya = R"({"_id":"c-1","user_name":"Maya","user_phone_number":"9812345670",
  "wallet_balance":25.5,"user_loyality_points":120,"user_email":"maya@example.test",
  "date_of_birth":"1991-03-04","date_of_marriage":"2019-03-04T00:00:00.000Z",
  "user_address":[{"_id":"a-1","address_details":"221 Maple Street","address_city":"Riverton",
  "address_state":"Lakeshire","address_lat":40.72,"address_lng":-74.01}],
  "user_subscribed_to_news_letter":true})";

// The name is built before the phone is moved into the record, so "5550001111" gives the name "C
// 5550001111"; no other field is set.
NewCustomerModel customer(std::string phone) {
  NewCustomerModel c;
  c.userName = "C " + phone;
  c.userPhoneNumber = std::move(phone);
  return c;
}

TEST(CustomerRecords, ReadAndWriteTheBackOfficeMapWithOptionalKeysLeftOut) {
  auto read = NewCustomerModel::fromMap(parseObject(kMaya));
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->id, "c-1");
  EXPECT_EQ(read->walletBalance, 25.5);
  EXPECT_EQ(read->userLoyalityPoints, 120);
  ASSERT_EQ(read->userAddress.size(), 1u);
  EXPECT_EQ(read->userAddress[0].addressCity, "Riverton");
  // Writing and then reading again must give an equal record, so every key toMap writes is one
  // fromMap accepts.
  auto again = NewCustomerModel::fromMap(read->toMap());
  ASSERT_TRUE(again) << again.error().message();
  EXPECT_EQ(*again, *read);

  NewCustomerModel fresh = customer("5550001111");
  CustomerAddressModel address;
  address.addressDetails = "5 Pier Street";
  fresh.userAddress.push_back(address);
  const json::object map = fresh.toMap();
  std::vector<std::string> keys;
  for (const auto& m : map) keys.emplace_back(m.key());
  // The fresh record sets no id, wallet, points, email or dates, and none of those keys is
  // written; its address still writes an empty city and state and zero coordinates, but no _id.
  EXPECT_EQ(keys, (std::vector<std::string>{"user_name", "user_phone_number", "user_address",
                                            "user_subscribed_to_news_letter"}));
  EXPECT_EQ(
      toJsonText(map.at("user_address")),
      R"([{"address_details":"5 Pier Street","address_city":"","address_state":"","address_lat":0.0,"address_lng":0.0}])");
}

TEST(CustomerRecords, NullsAndDefaultsReadAsNoneAndBadValuesNameTheirKey) {
  auto lean = NewCustomerModel::fromMap(parseObject(
      R"({"_id":null,"user_name":"A","user_phone_number":"1","wallet_balance":null,"user_email":null,
          "date_of_birth":"not a date","date_of_marriage":19910304,
          "user_address":[{"address_details":"x","address_lat":1,"address_lng":2}],
          "user_subscribed_to_news_letter":false})"));
  ASSERT_TRUE(lean) << lean.error().message();
  // A null optional value, a date text that does not parse and a number where date text is
  // expected all read as none instead of failing the record.
  EXPECT_FALSE(lean->id);
  EXPECT_FALSE(lean->walletBalance);
  EXPECT_FALSE(lean->userEmail);
  EXPECT_FALSE(lean->dateOfBirth);
  EXPECT_FALSE(lean->dateOfMarriage);
  // A missing city reads as empty, while the missing address_lat case below fails the record, so
  // the coordinates are required inside an address and the city is not.
  EXPECT_EQ(lean->userAddress[0].addressCity, "");
  EXPECT_FALSE(lean->userAddress[0].id);

  const struct {
    const char* key;
    json::value value;
    const char* path;
  } cases[] = {
      {"user_name", nullptr, "user_name"},
      {"user_phone_number", 98, "user_phone_number"},
      {"user_loyality_points", "many", "user_loyality_points"},
      {"user_address", "none", "user_address"},
      {"user_address", json::array{json::object{{"address_details", "x"}, {"address_lng", 1}}},
       "user_address[0].address_lat"},
      {"user_subscribed_to_news_letter", nullptr, "user_subscribed_to_news_letter"},
  };
  // Each case starts from the full kMaya map and breaks one key, so the error can only come from
  // that key; inside the address list, the path names the element and then its key.
  for (const auto& c : cases) {
    json::object map = parseObject(kMaya);
    map[c.key] = c.value;
    auto bad = NewCustomerModel::fromMap(map);
    ASSERT_FALSE(bad) << c.key;
    EXPECT_EQ(bad.error().key, c.path);
  }
}

TEST(CustomerRecords, ADayGivenInUtcIsShownOnItsOwnDayWhateverTheTimeZone) {
  // The value is copied out before setenv, because the pointer getenv returned may not survive a
  // change to the environment.
  const char* previous = std::getenv("TZ");
  const std::string saved = previous ? previous : "";
  // New York is behind UTC, so the marriage date's UTC midnight falls on the evening of March 3
  // there; the expected March 4 shows that the day is kept as written.
  setenv("TZ", "America/New_York", 1);
  tzset();
  auto maya = NewCustomerModel::fromMap(parseObject(kMaya));
  ASSERT_TRUE(maya);
  EXPECT_EQ(monthDayText(maya->dateOfBirth), "March 4");
  EXPECT_EQ(monthDayText(maya->dateOfMarriage), "March 4");
  EXPECT_EQ(shortMonthDayText(maya->dateOfBirth), "Mar 4");
  EXPECT_EQ(shortMonthDayYearText(maya->dateOfMarriage), "Mar 4, 2019");
  // Each goes back in the form it came in.
  EXPECT_EQ(maya->dateOfMarriage->toText(), "2019-03-04T00:00:00.000Z");
  // A date read without a zone writes back without the Z.
  EXPECT_EQ(maya->dateOfBirth->toText(), "1991-03-04T00:00:00.000");
  EXPECT_EQ(monthDayText(CustomerDate::localDay(2026, 12, 31)), "December 31");
  // No date gives empty text.
  EXPECT_EQ(monthDayText(std::nullopt), "");
  // TZ is put back, or removed if it was unset, so later tests in the same process see the zone
  // they started with.
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(CustomerSearch, MatchesPhoneNumbersContainingTheTextEarliestOccurrenceFirst) {
  const std::vector<NewCustomerModel> all{customer("9812345670"), customer("5559800123"), customer("7700112298"),
                                          customer("5551234567"), customer("6098765432"), customer("1198000000")};
  auto phones = [](const std::vector<NewCustomerModel>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.userPhoneNumber);
    return out;
  };
  // Results are ordered by where "98" first occurs: index 0 in 9812345670, 2 in 6098765432 and in
  // 1198000000, 3 in 5559800123 and 8 in 7700112298. The two at index 2 keep their list order, and
  // 5551234567 has no match.
  EXPECT_EQ(phones(searchCustomersByPhone(all, "98")),
            (std::vector<std::string>{"9812345670", "6098765432", "1198000000", "5559800123", "7700112298"}));
  // An empty search returns every customer, in list order.
  EXPECT_EQ(phones(searchCustomersByPhone(all, "")), phones(all));
  EXPECT_TRUE(searchCustomersByPhone(all, "4444").empty());
  // The match is on the whole number and the pointer points into the given vector; a nine-digit
  // prefix of a real number finds nothing.
  EXPECT_EQ(customerWithPhone(all, "5551234567"), &all[3]);
  EXPECT_EQ(customerWithPhone(all, "555123456"), nullptr);
}

TEST(CustomerSearch, TheAddressCellShowsTheFirstAddressAndHowManyMore) {
  auto maya = *NewCustomerModel::fromMap(parseObject(kMaya));
  EXPECT_EQ(customerAddressCell(maya), "221 Maple Street, Riverton, Lakeshire");
  maya.userAddress.push_back(maya.userAddress[0]);
  maya.userAddress[0].addressCity.clear();
  // With the city cleared, the first address skips the empty part instead of leaving a double
  // comma, and the second address adds "(+1 more)".
  EXPECT_EQ(customerAddressCell(maya), "221 Maple Street, Lakeshire (+1 more)");
  // A customer with no address gives an empty cell.
  EXPECT_EQ(customerAddressCell(customer("1")), "");
}

}  // namespace
}  // namespace kelvora
