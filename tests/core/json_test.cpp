/*
 * Checks the JSON writer and the typed readers on their own: number text that reads back to the
 * same double, string escaping, member order, reader errors that name the failing key, member
 * lookup in any order of reading, and the paths in errors from a record list. Each test parses or
 * builds json values directly, then compares the text written or the values read back.
 */
#include "core/json.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvora {
namespace {

// 104.0 keeps its ".0" so it reads back as a double, integers are written with no fraction, 1e21
// uses an exponent, and the largest unsigned 64-bit value is written in full.
TEST(JsonWriter, NumbersAreShortestRoundTripAndDoublesStayDoubles) {
  struct Case {
    json::value in;
    const char* out;
  } cases[] = {
      {2.5, "2.5"},        {104.0, "104.0"}, {0.1 + 0.2, "0.30000000000000004"},
      {int64_t{-7}, "-7"}, {1e21, "1e+21"},  {uint64_t{18446744073709551615u}, "18446744073709551615"},
      {nullptr, "null"},   {true, "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(toJsonText(c.in), c.out);
}

// A double written in shortest form reads back as the same double, so a stored record writes again to
// the same text: the parser's quick reading of long fractions was one step off for these.
TEST(JsonReaders, FractionsReadBackToTheDoubleTheyWereWrittenFrom) {
  // The list covers a 109-digit integer, the largest finite double, the smallest subnormal and
  // numbers nested inside an array and an object.
  const char* texts[] = {
      "2.2222222222222226e+114",
      "2222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222"
      "222224410",
      "0.30000000000000004",
      "1.7976931348623157e+308",
      "4.9406564584124654e-324",
      "-123.45678901234567",
      "[1.2345678901234567e-100,{\"a\":9.87654321098765e+200}]",
  };
  // The text is parsed, written and parsed again: the second text must equal the first written
  // text and the values must match, so writing a stored record a second time changes nothing.
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto first = parseJson(text);
    ASSERT_TRUE(first.has_value()) << first.error().message();
    const std::string written = toJsonText(*first);
    auto again = parseJson(written);
    ASSERT_TRUE(again.has_value()) << again.error().message();
    EXPECT_EQ(toJsonText(*again), written);
    EXPECT_EQ(*again, *first);
  }
  // Beyond a double's range stays refused.
  EXPECT_FALSE(parseJson("1e999999").has_value());
}

TEST(JsonWriter, StringsAreEscapedAndRoundTrip) {
  // The string holds a quote, a backslash, a slash, a newline, a tab, two control bytes and
  // multi-byte UTF-8 text, and the key itself contains a quote.
  const std::string nasty = std::string("a\"b\\c/\n\t\x01\x1f") + "é €";
  json::object o;
  o["k\"ey"] = nasty;
  o["list"] = json::array{1, 2.25, "x", json::object{{"z", nullptr}}};
  const std::string text = toJsonText(o);
  EXPECT_NE(text.find("\\u0001"), std::string::npos);
  auto back = parseJson(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, json::value(o));
  EXPECT_EQ(toJsonText(*back), text);  // member order is kept
}

TEST(JsonReaders, ErrorsNameTheKey) {
  auto map = parseJson(R"({"name":"x","qty":2,"price":2.5,"flag":true,"bad":"3","frac":1.5,"nil":null})")->as_object();
  EXPECT_EQ(*readText(map, "name"), "x");
  EXPECT_EQ(*readInt(map, "qty"), 2);
  // readNumber accepts an integer value, but readInt refuses both the text "3" and the fraction
  // 1.5, and names the key in each case.
  EXPECT_DOUBLE_EQ(*readNumber(map, "qty"), 2.0);
  EXPECT_DOUBLE_EQ(*readNumber(map, "price"), 2.5);
  EXPECT_TRUE(*readBool(map, "flag"));
  EXPECT_EQ(readInt(map, "bad").error().key, "bad");
  EXPECT_EQ(readInt(map, "frac").error().key, "frac");
  EXPECT_EQ(readText(map, "missing").error().message(), "\"missing\": missing");
  // readText fails on null, while readOptText gives an empty optional for null or a missing key
  // and fails only on a value of the wrong type, such as the number under qty.
  EXPECT_FALSE(readText(map, "nil"));
  EXPECT_FALSE(readOptText(map, "nil")->has_value());
  EXPECT_FALSE(readOptText(map, "missing")->has_value());
  EXPECT_FALSE(readOptText(map, "qty"));
  // A text that does not parse carries the given key as its error key.
  EXPECT_FALSE(parseJson("{bad", "ORDER_LIST"));
  EXPECT_EQ(parseJson("{bad", "ORDER_LIST").error().key, "ORDER_LIST");
}

// Members are looked up fastest in their written order; every other order of reading, two maps read
// in turns, and a new map in the place of one read before must find the same members.
TEST(JsonReaders, MembersAreFoundWhateverTheOrderOfReading) {
  const json::object a = parseJson(R"({"a":1,"b":2,"c":3})")->as_object();
  const json::object b = parseJson(R"({"c":30,"a":10,"b":20})")->as_object();
  struct Case {
    const json::object* map;
    const char* key;
    int64_t expected;  // 0: missing
  } cases[] = {
      {&a, "a", 1},  {&a, "b", 2},  {&a, "c", 3}, {&a, "a", 1}, {&a, "a", 1}, {&b, "a", 10}, {&a, "b", 2},
      {&b, "b", 20}, {&b, "c", 30}, {&b, "d", 0}, {&a, "d", 0}, {&a, "c", 3}, {&b, "c", 30}, {&b, "a", 10},
  };
  // The reads switch between a and b, repeat the same key and ask for a key neither map has, so
  // any lookup that remembers a position must still check it against the map it is given.
  for (const auto& c : cases) {
    auto read = readInt(*c.map, c.key);
    if (c.expected == 0) {
      EXPECT_EQ(read.error().message(), std::string("\"") + c.key + "\": missing");
    } else {
      EXPECT_EQ(read.value_or(-1), c.expected) << c.key;
    }
  }
  std::optional<json::object> place;
  place.emplace(parseJson(R"({"x":1,"y":2})")->as_object());
  EXPECT_EQ(*readInt(*place, "x"), 1);
  place.reset();
  place.emplace(parseJson(R"({"y":9,"x":5,"z":7})")->as_object());
  EXPECT_EQ(*readInt(*place, "y"), 9);
  EXPECT_EQ(*readInt(*place, "z"), 7);
  EXPECT_EQ(*readInt(*place, "x"), 5);
}

TEST(JsonReaders, ListElementErrorsCarryTheirPath) {
  auto map = parseJson(R"({"guests":[{"qty":1},{"qty":"x"}]})")->as_object();
  struct Guest {
    int64_t qty;
    // Each list element goes through this reader; its key error comes back with the list key and
    // index in front, giving guests[1].qty.
    static ReadResult<Guest> fromMap(const json::object& m) {
      KELVORA_TRY(q, readInt(m, "qty"));
      return Guest{q};
    }
  };
  auto r = readRecordList<Guest>(map, "guests");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().key, "guests[1].qty");
}

}  // namespace
}  // namespace kelvora
