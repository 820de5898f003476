#include "core/json.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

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

TEST(JsonWriter, StringsAreEscapedAndRoundTrip) {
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
  EXPECT_DOUBLE_EQ(*readNumber(map, "qty"), 2.0);
  EXPECT_DOUBLE_EQ(*readNumber(map, "price"), 2.5);
  EXPECT_TRUE(*readBool(map, "flag"));
  EXPECT_EQ(readInt(map, "bad").error().key, "bad");
  EXPECT_EQ(readInt(map, "frac").error().key, "frac");
  EXPECT_EQ(readText(map, "missing").error().message(), "\"missing\": missing");
  EXPECT_FALSE(readText(map, "nil"));
  EXPECT_FALSE(readOptText(map, "nil")->has_value());
  EXPECT_FALSE(readOptText(map, "missing")->has_value());
  EXPECT_FALSE(readOptText(map, "qty"));
  EXPECT_FALSE(parseJson("{bad", "ORDER_LIST"));
  EXPECT_EQ(parseJson("{bad", "ORDER_LIST").error().key, "ORDER_LIST");
}

TEST(JsonReaders, ListElementErrorsCarryTheirPath) {
  auto map = parseJson(R"({"guests":[{"qty":1},{"qty":"x"}]})")->as_object();
  struct Guest {
    int64_t qty;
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
