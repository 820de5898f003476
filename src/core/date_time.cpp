/*
 * Converts between clock time points, local calendar fields and texts. toLocal and fromLocal go
 * through the C library's local time zone; parseIso8601 reads a date or date-time and either
 * treats it as local time or, given a zone, computes UTC itself from a day count. heldTime clamps
 * every parsed result into the clock's range, and the ISO and long text forms are both built from
 * toLocal's fields.
 */
#include "core/date_time.h"

#include <cstdio>
#include <ctime>

namespace kelvora {

namespace {

using namespace std::chrono;

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end of a year.
  y -= m <= 2;
  // Rounds the 400-year era down for negative years as well.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The subtraction makes 1970-01-01 give 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reads exactly `count` decimal digits at `pos`; on a short text or any non-digit it fails and
// leaves `out` unchanged.
bool digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

// A time the clock can hold: its nanoseconds from 1970 reach only the years 1677 to 2262, so a date
// outside them (a placeholder year, garbage) is pinned to the nearest end instead of overflowing.
TimePoint heldTime(seconds secs, microseconds fraction) {
  // One second inside each end, so that a fraction under one second added to a boundary value
  // still fits.
  constexpr auto lowest = duration_cast<seconds>(system_clock::duration::min()) + seconds(1);
  constexpr auto highest = duration_cast<seconds>(system_clock::duration::max()) - seconds(1);
  if (secs < lowest) return TimePoint(duration_cast<system_clock::duration>(lowest));
  if (secs > highest) return TimePoint(duration_cast<system_clock::duration>(highest));
  return TimePoint(duration_cast<system_clock::duration>(secs + fraction));
}

}  // namespace

LocalDateTime toLocal(TimePoint time) {
  const auto us = duration_cast<microseconds>(time.time_since_epoch()).count();
  int64_t secs = us / 1000000;
  // Splits toward minus infinity: -1 µs gives secs -1 and frac 999999, so the fraction is never
  // negative.
  int64_t frac = us % 1000000;
  if (frac < 0) {
    frac += 1000000;
    secs -= 1;
  }
  std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(frac)};
}

TimePoint fromLocal(const LocalDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // -1 lets mktime decide whether daylight saving time applies to that local time.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  return heldTime(seconds(t), microseconds(local.microsecond));
}

std::string toIsoLocal(TimePoint time) {
  const LocalDateTime l = toLocal(time);
  char buf[48];
  // 123456 µs gives ms 123 and us 456, written ".123456"; 123000 µs gives just ".123".
  const int ms = l.microsecond / 1000;
  const int us = l.microsecond % 1000;
  if (us != 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%03d", l.year, l.month, l.day, l.hour, l.minute,
                  l.second, ms, us);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", l.year, l.month, l.day, l.hour, l.minute,
                  l.second, ms);
  }
  return buf;
}

std::optional<TimePoint> parseIso8601(std::string_view s) {
  // Date: YYYY-MM-DD or YYYYMMDD.
  std::size_t pos = 0;
  LocalDateTime l;
  if (!digits(s, 0, 4, l.year)) return std::nullopt;
  pos = 4;
  const bool dashed = pos < s.size() && s[pos] == '-';
  if (dashed) ++pos;
  if (!digits(s, pos, 2, l.month)) return std::nullopt;
  pos += 2;
  if (dashed) {
    if (pos >= s.size() || s[pos] != '-') return std::nullopt;
    ++pos;
  }
  if (!digits(s, pos, 2, l.day)) return std::nullopt;
  pos += 2;
  if (l.month < 1 || l.month > 12 || l.day < 1 || l.day > 31) return std::nullopt;

  std::optional<int> offsetMinutes;
  if (pos < s.size()) {
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return std::nullopt;
    ++pos;
    if (!digits(s, pos, 2, l.hour)) return std::nullopt;
    pos += 2;
    // Reads one two-digit field after an optional colon and moves pos only on success, so a
    // missing minute or second stays 0 and the text after the hour is still checked below.
    auto field = [&](int& out) {
      std::size_t p = pos;
      if (p < s.size() && s[p] == ':') ++p;
      if (!digits(s, p, 2, out)) return false;
      pos = p + 2;
      return true;
    };
    if (field(l.minute) && field(l.second) && pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
      ++pos;
      // The first digit counts 100000 µs and each next one a tenth of that: ".5" gives 500000;
      // digits past the sixth are read but add nothing.
      int scale = 100000;
      const std::size_t start = pos;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        if (scale > 0) l.microsecond += (s[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      if (pos == start) return std::nullopt;
    }
    if (l.hour > 24 || l.minute > 59 || l.second > 59) return std::nullopt;
    if (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos < s.size()) {
      if (s[pos] == 'Z' || s[pos] == 'z') {
        offsetMinutes = 0;
        ++pos;
      } else if (s[pos] == '+' || s[pos] == '-') {
        const int sign = s[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!digits(s, pos, 2, oh)) return std::nullopt;
        pos += 2;
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (pos < s.size()) {
          if (!digits(s, pos, 2, om)) return std::nullopt;
          pos += 2;
        }
        // "+05:30" gives 330 and "-05" gives -300; the offset is then taken off the local reading
        // to get UTC.
        offsetMinutes = sign * (oh * 60 + om);
      }
    }
    if (pos != s.size()) return std::nullopt;
  }

  // A date alone, or a time without a zone, is local time; a date alone is local midnight.
  if (!offsetMinutes) return fromLocal(l);
  const int64_t days = daysFromCivil(l.year, static_cast<unsigned>(l.month), static_cast<unsigned>(l.day));
  const auto utc = seconds(days * 86400 + l.hour * 3600 + l.minute * 60 + l.second) - minutes(*offsetMinutes);
  return heldTime(utc, microseconds(l.microsecond));
}

std::string toLongDateTime(TimePoint time) {
  const LocalDateTime l = toLocal(time);
  // Hour 0 prints as 12 AM, 12 as 12 PM and 13 as 1 PM.
  const int hour12 = l.hour % 12 == 0 ? 12 : l.hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %d, %d %d:%02d:%02d %s", kMonthNames[l.month - 1], l.day, l.year, hour12, l.minute,
                l.second, l.hour < 12 ? "AM" : "PM");
  return buf;
}

}  // namespace kelvora
