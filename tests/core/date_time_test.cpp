#include "core/date_time.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

// Years a clock time cannot hold (a back office's placeholder year, garbage in a stored record) read as
// the nearest time it can, later or earlier than every real one, and write back to the same time.
TEST(DateTime, YearsBeyondTheClockArePinnedToItsEnds) {
  const auto latestReal = parseIso8601("2200-01-01T00:00:00Z");
  const auto earliestReal = parseIso8601("1700-01-01T00:00:00Z");
  ASSERT_TRUE(latestReal && earliestReal);
  const struct {
    const char* text;
    bool late;
  } cases[] = {
      {"9631-01-01T00:00:00.000", true}, {"2781-01-01T00:00:00.000Z", true}, {"9999-12-31T23:59:59.999+14:00", true},
      {"0001-01-01T00:00:00Z", false},   {"1000-06-15T12:00:00.000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto time = parseIso8601(c.text);
    ASSERT_TRUE(time.has_value());
    if (c.late)
      EXPECT_GT(*time, *latestReal);
    else
      EXPECT_LT(*time, *earliestReal);
    const auto again = parseIso8601(toIsoLocal(*time));
    ASSERT_TRUE(again.has_value()) << toIsoLocal(*time);
    EXPECT_EQ(*again, *time) << toIsoLocal(*time);
  }
}

}  // namespace
}  // namespace kelvora
