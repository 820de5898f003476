// Numbers JSON cannot carry (beyond a double's range, NaN): refused on reading, never written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/json.h"
#include "core/models/product_model.h"
#include "core/models/record_list_text.h"
#include "core/order_fixtures.h"

namespace kelvora {
namespace {

constexpr const char* kOutOfRange = "number out of range";

// The key given to parseJson starts the error path, and each nested step adds ".name" or
// "[index]". With an empty key the path begins at the first step, and a bare top-level number
// gives an empty path.
TEST(JsonNumberRange, TextsBeyondADoubleAreRefusedNamingWhereTheyAre) {
  struct Case {
    const char* text;
    const char* key;
    const char* where;  // the error's key path
  } cases[] = {
      {"1e999999", "PRICE", "PRICE"},
      {"-1e999999", "", ""},
      {R"({"price":1e999999})", "PRODUCT_LIST", "PRODUCT_LIST.price"},
      {R"({"a":{"b":[1,2.5,-1e400]}})", "body", "body.a.b[2]"},
      {R"([{"x":1},{"items_varient":[{"item_varient_price":1E+400}]}])", "", "[1].items_varient[0].item_varient_price"},
      {R"({"response":[[0],[1e999999]]})", "body", "body.response[1][0]"},
  };
  for (const auto& c : cases) {
    auto parsed = parseJson(c.text, c.key);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().key, c.where) << c.text;
    EXPECT_EQ(parsed.error().what, kOutOfRange) << c.text;
  }
  // Tiny, huge-but-finite and long integer texts still read.
  for (const char* fine : {"1e-999999", "1.7976931348623157e308", "123456789012345678901234567890", "[0,-0.0]"}) {
    // A text too small for a double is accepted, the largest finite double is accepted, and a
    // thirty-digit integer reads even though it exceeds 64 bits.
    EXPECT_TRUE(parseJson(fine)) << fine;
  }
}

// Infinity and NaN placed straight into an object never pass through the parser, so each typed
// reader must refuse them on its own.
TEST(JsonNumberRange, TypedReadersRefuseNonFiniteValuesBuiltInMemory) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  json::object map{{"price", inf}, {"qty", -inf}, {"rate", nan}};
  for (const char* key : {"price", "qty", "rate"}) {
    auto number = readNumber(map, key);
    ASSERT_FALSE(number) << key;
    EXPECT_EQ(number.error().message(), std::string("\"") + key + "\": " + kOutOfRange);
    // The optional reader fails too, instead of treating the value as absent.
    EXPECT_FALSE(readOptNumber(map, key)) << key;
    auto whole = readInt(map, key);
    ASSERT_FALSE(whole) << key;
    EXPECT_EQ(whole.error().what, kOutOfRange) << key;
  }
}

TEST(JsonNumberRange, StoredListElementsAreRefusedByIndexAndKey) {
  std::size_t seen = 0;
  // The callback never returns an error, so reading stops only at the out-of-range number.
  auto done = forEachListElement(R"([{"p":1},{"q":{"p":1e999999}}])", "PRODUCT_LIST",
                                 [&](const json::value&, std::string_view, std::size_t) -> std::optional<ReadError> {
                                   ++seen;
                                   return std::nullopt;
                                 });
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().key, "PRODUCT_LIST[1].q.p");
  EXPECT_EQ(done.error().what, kOutOfRange);
  // The first element reached the callback before the second one was refused, so elements are
  // checked one at a time rather than all before the first callback.
  EXPECT_EQ(seen, 1u);
}

TEST(JsonNumberRange, AProductPricedAtInfinityIsNotRead) {
  std::string text = fixtures::kPizzaProduct;
  const std::string price = R"("item_varient_price":200)";
  // The change is made in the text, so the parser refuses the whole product before any model
  // reader sees it.
  text.replace(text.find(price), price.size(), R"("item_varient_price":1e999999)");
  EXPECT_FALSE(parseJson(text));
  // The same product built in memory with an infinite price is refused by its reader too.
  json::object map = parseJson(fixtures::kPizzaProduct)->as_object();
  // The second variant's price is replaced in the already parsed map, so here only
  // ProductModel::fromMap can refuse it, and its path names that variant.
  map["items_varient"].as_array()[1].as_object()["item_varient_price"] = std::numeric_limits<double>::infinity();
  auto product = ProductModel::fromMap(map);
  ASSERT_FALSE(product);
  EXPECT_EQ(product.error().key, "items_varient[1].item_varient_price");
  EXPECT_EQ(product.error().what, kOutOfRange);
}

TEST(JsonNumberRange, TheCheckedWriterNeverWritesWhatTheReaderRefuses) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    json::value value;
    const char* where;
  } cases[] = {
      {json::value(inf), "data"},
      {json::object{{"a", 1}, {"b", json::array{1, -inf}}}, "data.b[1]"},
      {json::array{json::object{{"n", std::nan("")}}}, "data[0].n"},
  };
  for (const auto& c : cases) {
    // The key "data" starts each error path, in the same way as the parser's key.
    auto text = writeJsonText(c.value, "data");
    ASSERT_FALSE(text) << c.where;
    EXPECT_EQ(text.error().key, c.where);
    EXPECT_EQ(text.error().what, kOutOfRange);
  }
  const json::value fine = json::object{{"a", 2.5}, {"b", json::array{1, -1e308}}};
  auto text = writeJsonText(fine);
  ASSERT_TRUE(text);
  // A finite value writes, and parsing that text gives back an equal value.
  EXPECT_EQ(*parseJson(*text), fine);
}

}  // namespace
}  // namespace kelvora
