/*
 * Reads and writes back-office customers and their addresses, and the CustomerDate used for their
 * birth and marriage days. A date remembers whether its text named a zone. Zoned dates are shown
 * by their UTC calendar fields and written in a millisecond "Z" form; other dates go through local
 * time and toIsoLocal. The record readers return the first failing key, but a date never fails: a
 * missing date or one that cannot be read gives none.
 */
#include "core/models/new_customer_model.h"

#include <chrono>
#include <cstdio>

#include "core/models/model_reading.h"

namespace kelvora {

namespace {

// Whether an ISO-8601 text carries a zone: "Z" or an offset after its time part.
bool namesZone(std::string_view text) {
  // The zone search starts at the first 'T', 't' or space, so the hyphens of the date part are not
  // taken for an offset; a bare date has no time part and reads as local.
  const auto t = text.find_first_of("Tt ");
  if (t == std::string_view::npos) return false;
  return text.find_first_of("Zz+-", t) != std::string_view::npos;
}

ReadResult<std::optional<CustomerDate>> readOptDate(const json::object& map, std::string_view key) {
  const json::value* v = map.if_contains(key);
  // Anything that is not a readable date text reads as no date, as the back office's own forms allow.
  if (v == nullptr || !v->is_string()) return std::optional<CustomerDate>{};
  // parse returns none for a text it cannot read, so such a date also reads as none rather than as
  // an error.
  return CustomerDate::parse(std::string_view(v->get_string()));
}

}  // namespace

CustomerDate CustomerDate::localDay(int year, int month, int day) {
  // Midnight local time of that day, marked as not zoned.
  return CustomerDate{fromLocal(LocalDateTime{year, month, day, 0, 0, 0, 0}), false};
}

std::optional<CustomerDate> CustomerDate::parse(std::string_view text) {
  auto time = parseIso8601(text);
  if (!time) return std::nullopt;
  // The instant is floored to microseconds; the zone flag comes from the text alone.
  return CustomerDate{toRecordTime(*time), namesZone(text)};
}

LocalDateTime CustomerDate::fields() const {
  if (!utc) return toLocal(time);
  using namespace std::chrono;
  // A zoned date is split into its civil day and time of day with chrono alone, without any time
  // zone, so an instant at midnight UTC keeps its day and 00:00 in every local zone.
  const auto micros = time_point_cast<microseconds>(time);
  const auto day = floor<days>(micros);
  const year_month_day ymd(day);
  const hh_mm_ss hms(micros - day);
  // Since micros has microsecond precision, subseconds() counts microseconds, which fits the
  // microsecond field.
  return LocalDateTime{int(ymd.year()),
                       int(unsigned(ymd.month())),
                       int(unsigned(ymd.day())),
                       int(hms.hours().count()),
                       int(hms.minutes().count()),
                       int(hms.seconds().count()),
                       int(hms.subseconds().count())};
}

std::string CustomerDate::toText() const {
  if (!utc) return toIsoLocal(time);
  const LocalDateTime f = fields();
  char out[40];
  // Only milliseconds are written (microsecond / 1000), so sub-millisecond digits of a zoned date
  // are dropped when it is written.
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", f.year, f.month, f.day, f.hour, f.minute,
                f.second, f.microsecond / 1000);
  return out;
}

ReadResult<CustomerAddressModel> CustomerAddressModel::fromMap(const json::object& map) {
  // The id, city and state are optional, with a missing city or state becoming an empty text; the
  // details, latitude and longitude are required.
  KELVORA_TRY(id, readOptText(map, "_id"));
  KELVORA_TRY(details, readText(map, "address_details"));
  KELVORA_TRY(city, readOptText(map, "address_city"));
  KELVORA_TRY(state, readOptText(map, "address_state"));
  KELVORA_TRY(lat, readNumber(map, "address_lat"));
  KELVORA_TRY(lng, readNumber(map, "address_lng"));
  return CustomerAddressModel{
      std::move(id), std::move(details), city.value_or(std::string()), state.value_or(std::string()), lat, lng};
}

json::object CustomerAddressModel::toMap() const {
  json::object m;
  m.reserve(6);
  // The city and state are always written, so a missing one comes back as an empty text.
  if (id) m.emplace("_id", *id);
  m.emplace("address_details", addressDetails);
  m.emplace("address_city", addressCity);
  m.emplace("address_state", addressState);
  m.emplace("address_lat", addressLat);
  m.emplace("address_lng", addressLng);
  return m;
}

ReadResult<NewCustomerModel> NewCustomerModel::fromMap(const json::object& map) {
  KELVORA_TRY(id, readOptText(map, "_id"));
  KELVORA_TRY(name, readText(map, "user_name"));
  KELVORA_TRY(phone, readText(map, "user_phone_number"));
  KELVORA_TRY(wallet, readOptNumber(map, "wallet_balance"));
  // Loyalty points are read as an optional integer under the stored key spelling
  // "user_loyality_points".
  KELVORA_TRY(loyalty, readOptInt(map, "user_loyality_points"));
  KELVORA_TRY(email, readOptText(map, "user_email"));
  KELVORA_TRY(birth, readOptDate(map, "date_of_birth"));
  KELVORA_TRY(marriage, readOptDate(map, "date_of_marriage"));
  // Each address is read by CustomerAddressModel::fromMap.
  KELVORA_TRY(addresses, readRecordList<CustomerAddressModel>(map, "user_address"));
  KELVORA_TRY(newsletter, readBool(map, "user_subscribed_to_news_letter"));
  return NewCustomerModel{std::move(id), std::move(name), std::move(phone),     wallet,    loyalty, std::move(email),
                          birth,         marriage,        std::move(addresses), newsletter};
}

json::object NewCustomerModel::toMap() const {
  json::object m;
  m.reserve(10);
  // A customer without an id is written with no "_id" key at all rather than a null.
  if (id) m.emplace("_id", *id);
  m.emplace("user_name", userName);
  m.emplace("user_phone_number", userPhoneNumber);
  if (walletBalance) m.emplace("wallet_balance", *walletBalance);
  if (userLoyalityPoints) m.emplace("user_loyality_points", *userLoyalityPoints);
  if (userEmail) m.emplace("user_email", *userEmail);
  if (dateOfBirth) m.emplace("date_of_birth", dateOfBirth->toText());
  if (dateOfMarriage) m.emplace("date_of_marriage", dateOfMarriage->toText());
  m.emplace("user_address", recordListValue(userAddress));
  m.emplace("user_subscribed_to_news_letter", userSubscribedToNewsLetter);
  return m;
}

}  // namespace kelvora
