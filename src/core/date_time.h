#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

using TimePoint = std::chrono::system_clock::time_point;

// Local time as ISO-8601 without a zone: "2026-12-14T19:05:09.123", with three more digits
// when the microseconds are not zero ("2026-12-14T19:05:09.123456").
std::string toIsoLocal(TimePoint time);

// Reads ISO-8601 date or date-time texts: "2026-12-14", "2026-12-14 19:05", "2026-12-14T19:05:09.5",
// "20261214T190509", with an optional "Z" or "+05:30" zone. Without a zone the time is local.
std::optional<TimePoint> parseIso8601(std::string_view text);

// en_US long form: "December 14, 2026 7:05:09 PM".
std::string toLongDateTime(TimePoint time);

// The local calendar fields of a time.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, microsecond = 0;
};
LocalDateTime toLocal(TimePoint time);
TimePoint fromLocal(const LocalDateTime& local);

}  // namespace kelvora
