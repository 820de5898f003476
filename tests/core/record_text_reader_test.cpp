// Records read straight from their JSON text (stored orders and catalogue lists) read exactly as
// from the Boost.JSON tree of the same text: the same records, the same errors naming the key.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/json_map.h"
#include "core/models/model_reading.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_model.h"
#include "core/models/record_readers.h"
#include "order_fixtures.h"

namespace kelvora {
namespace {

constexpr std::string_view kWhere = "ORDER_LIST[4]";

// The tree's way: Boost.JSON parses the text, the record reads the tree.
template <class T>
ReadResult<T> readFromTree(const std::string& text) {
  KELVORA_TRY(v, parseJson(text, kWhere));
  if (!v.is_object()) return readFailure(std::string(kWhere), "expected a map, found " + jsonKindName(v));
  ReadResult<T> record = [&] {
    if constexpr (KeepsSourceText<T>) {
      return T::fromMapText(v.get_object(), text);
    } else {
      return T::fromMap(v.get_object());
    }
  }();
  if (!record) return std::unexpected(record.error().within(std::string(kWhere)));
  return record;
}

// Both ways agree: the same outcome, the same error, the same record (its identifiers aside when the
// text lacks one and each read makes a new one).
template <class T>
void expectSameReading(const std::string& text, bool newIds = false) {
  BulkReadScope scope;
  const ReadResult<T> fast = readRecordText<T>(text, kWhere);
  const ReadResult<T> tree = readFromTree<T>(text);
  ASSERT_EQ(fast.has_value(), tree.has_value()) << text << "\n"
                                                << (fast ? tree.error().message() : fast.error().message());
  if (!fast) {
    EXPECT_EQ(fast.error().key, tree.error().key) << text;
    EXPECT_EQ(fast.error().what, tree.error().what) << text;
    return;
  }
  if (!newIds) {
    EXPECT_TRUE(*fast == *tree) << text;
  }
  EXPECT_EQ(toJsonText(fast->toMap()).size(), toJsonText(tree->toMap()).size()) << text;
}

// The canonical text of `v`, with `extra` written as one more member of the map at `target`.
void writeWithExtra(std::string& out, const json::value& v, const json::object* target, const std::string& extra) {
  if (v.is_object()) {
    out.push_back('{');
    bool first = true;
    for (const auto& m : v.get_object()) {
      if (!first) out.push_back(',');
      first = false;
      appendJsonString(out, std::string_view(m.key().data(), m.key().size()));
      out.push_back(':');
      writeWithExtra(out, m.value(), target, extra);
    }
    if (&v.get_object() == target) {
      if (!first) out.push_back(',');
      out += extra;
    }
    out.push_back('}');
  } else if (v.is_array()) {
    out.push_back('[');
    bool first = true;
    for (const auto& e : v.get_array()) {
      if (!first) out.push_back(',');
      first = false;
      writeWithExtra(out, e, target, extra);
    }
    out.push_back(']');
  } else {
    appendJsonText(out, v);
  }
}

// Paths of every map in `v` (a change of a member replaces the maps below it, so they are found anew).
void collectMaps(const json::value& v, std::vector<fixtures::Step>& path,
                 std::vector<std::vector<fixtures::Step>>& maps) {
  if (v.is_object()) {
    maps.push_back(path);
    for (const auto& m : v.get_object()) {
      path.emplace_back(std::string(m.key()));
      collectMaps(m.value(), path, maps);
      path.pop_back();
    }
  } else if (v.is_array()) {
    for (std::size_t i = 0; i < v.get_array().size(); ++i) {
      path.emplace_back(i);
      collectMaps(v.get_array()[i], path, maps);
      path.pop_back();
    }
  }
}

bool isIdKey(std::string_view key) {
  return key == "id" || key == "local_id" || key == "localId";
}

// Every member of every map of the fixture removed, replaced by each kind of value, and written
// twice (the second time with another value, or the same one).
template <class T>
void readEveryChangeBothWays(const std::string& fixture) {
  json::value doc = parseJson(fixture).value();
  std::vector<std::vector<fixtures::Step>> paths;
  std::vector<fixtures::Step> path;
  collectMaps(doc, path, paths);
  const std::vector<json::value> replacements = {nullptr, true, "x", 7, 2.5, json::array{}, json::object{}};
  std::size_t cases = 0;
  for (const auto& mapPath : paths) {
    std::vector<std::string> keys;
    for (const auto& m : fixtures::find(doc, mapPath)->as_object()) keys.emplace_back(m.key());
    for (const std::string& key : keys) {
      json::object* map = &fixtures::find(doc, mapPath)->as_object();
      const json::value kept = (*map)[key];
      map->erase(key);
      expectSameReading<T>(toJsonText(doc), isIdKey(key));
      map->emplace(key, kept);  // now the last member: members out of their written order read the same too
      expectSameReading<T>(toJsonText(doc));
      for (const json::value& other : replacements) {
        (*map)[key] = other;
        expectSameReading<T>(toJsonText(doc), isIdKey(key));
        ++cases;
      }
      // Back in its place, as written.
      doc = parseJson(fixture).value();
      map = &fixtures::find(doc, mapPath)->as_object();
      const json::value& kept2 = (*map)[key];
      for (const json::value& again : {kept2, json::value("again")}) {
        std::string extra;
        appendJsonString(extra, key);
        extra.push_back(':');
        appendJsonText(extra, again);
        std::string text;
        writeWithExtra(text, doc, map, extra);
        expectSameReading<T>(text, isIdKey(key));
        ++cases;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(cases, 100u);
}

TEST(RecordTextReader, OrdersReadTheSameFromTheirTextAsFromTheirTree) {
  for (const std::string* fixture : {&fixtures::kDineInOrder, &fixtures::kAppOrder}) {
    expectSameReading<PosOrderModel>(*fixture);
    readEveryChangeBothWays<PosOrderModel>(*fixture);
  }
}

TEST(RecordTextReader, ProductsReadTheSameFromTheirTextAsFromTheirTree) {
  expectSameReading<ProductModel>(fixtures::kPizzaProduct);
  readEveryChangeBothWays<ProductModel>(fixtures::kPizzaProduct);
}

TEST(RecordTextReader, TextsTheFastParserRefusesReadAsTheirTreeReadsThem) {
  const std::string& order = fixtures::kDineInOrder;
  auto withAppOrder = [&](const std::string& appOrder) {
    std::string text = order;
    const std::string null = R"("app_order":null)";
    text.replace(text.find(null), null.size(), "\"app_order\":" + appOrder);
    return text;
  };
  const std::vector<std::string> cases = {
      "",
      "   ",
      "[]",
      "null",
      "12",
      order.substr(0, order.size() - 1),
      order + " x",
      order + "\n ",
      "\xEF\xBB\xBF" + order,
      withAppOrder("{\"big\":100000000000000000000000}"),
      withAppOrder("{\"big\":-9223372036854775809}"),
      withAppOrder("{\"far\":1e999999}"),
      withAppOrder("{\"tiny\":1e-999999,\"neg\":-0,\"zero\":-0.0,\"exp\":1E2}"),
      withAppOrder("{\"bad\":\"\\ud800\"}"),
      withAppOrder("{\"bad\":\"\xFF\"}"),
      withAppOrder("{\"ctl\":\"\x01\"}"),
      withAppOrder("{\"esc\":\"\\u0041\\n\\u00e9\\ud83d\\ude00\",\"\\u0061\":1}"),
      withAppOrder(std::string(30, '[') + std::string(30, ']')),
      withAppOrder(std::string(31, '[') + std::string(31, ']')),
      withAppOrder(std::string(32, '[') + std::string(32, ']')),
      withAppOrder(std::string(40, '[') + std::string(40, ']')),
      R"({"\u0063ount_id":"S1"})",
      R"({"count_id":"S1","count_id":7})",
  };
  for (const std::string& text : cases) expectSameReading<PosOrderModel>(text, true);
}

// A text the fast parser refuses (here for an integer beyond 64 bits) is read from its tree as every other
// JSON is: fractions exactly, and a number beyond a double refused naming it, not read as infinity.
TEST(RecordTextReader, ATextReadFromItsTreeKeepsNumbersExactAndRefusesThoseOutOfRange) {
  const std::string& order = fixtures::kDineInOrder;
  const std::string null = R"("app_order":null)";
  std::string text = order;
  text.replace(text.find(null), null.size(), R"("app_order":{"big":100000000000000000000000})");
  const std::string charge = R"("delivery_charge":0.0)";
  ASSERT_NE(text.find(charge), std::string::npos);
  std::string exact = text;
  exact.replace(exact.find(charge), charge.size(), R"("delivery_charge":9819.978000000001)");
  auto read = readRecordText<PosOrderModel>(exact, kWhere);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->deliveryCharge, 9819.978000000001);

  std::string far = text;
  far.replace(far.find(charge), charge.size(), R"("delivery_charge":1e400)");
  read = readRecordText<PosOrderModel>(far, kWhere);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().key, std::string(kWhere) + ".delivery_charge");
  EXPECT_EQ(read.error().what, "number out of range");
}

// A double written in its shortest form reads back as exactly that double, as the text form promises.
TEST(RecordTextReader, PricesReadBackExactlyAsWritten) {
  std::mt19937_64 random(12);
  std::uniform_int_distribution<int> cents(1, 5'000'000);
  std::size_t exact = 0;
  const std::string price = R"("price":80.5)";
  const std::size_t at = fixtures::kDineInOrder.find(price);
  ASSERT_NE(at, std::string::npos);
  for (int i = 0; i < 2000; ++i) {
    // Prices with tax, as the terminal computes them: most have long shortest forms.
    const double value = cents(random) / 100.0 * 1.05;
    std::string written;
    appendJsonNumber(written, value);
    std::string text = fixtures::kDineInOrder;
    text.replace(at, price.size(), "\"price\":" + written);
    auto order = readRecordText<PosOrderModel>(text, kWhere);
    ASSERT_TRUE(order) << order.error().message();
    if (order->guestList[1].pds[0].price == value) ++exact;
    EXPECT_EQ(toJsonText(order->toMap()), text);
  }
  EXPECT_EQ(exact, 2000u);
}

// A map read from a text writes the text a tree of the same map writes, and copies into the same tree.
TEST(RecordTextReader, MapsOfATextWriteAndCopyAsTheirTree) {
  std::mt19937_64 random(7);
  std::function<json::value(int)> make = [&](int depth) -> json::value {
    switch (random() % (depth > 3 ? 6 : 8)) {
      case 0:
        return nullptr;
      case 1:
        return random() % 2 == 0;
      case 2:
        return static_cast<int64_t>(random()) >> (random() % 64);
      case 3:
        return random() % 2 ? json::value(std::numeric_limits<uint64_t>::max() - random() % 1000) : json::value(-0.0);
      case 4: {
        double d = 0;
        const uint64_t bits = random();
        std::memcpy(&d, &bits, sizeof d);
        return std::isfinite(d) ? d : 1.5;
      }
      case 5: {
        std::string s;
        for (int i = static_cast<int>(random() % 12); i > 0; --i) {
          const char pool[] = {'a', '"', '\\', '\n', '\x01', '\x1f', '/', ' '};
          s.push_back(pool[random() % sizeof pool]);
        }
        return json::value(s + "\xC3\xA9\xF0\x9F\x98\x80");
      }
      case 6: {
        json::array list;
        for (int i = static_cast<int>(random() % 4); i > 0; --i) list.push_back(make(depth + 1));
        return list;
      }
      default: {
        json::object map;
        for (int i = static_cast<int>(random() % 5); i > 0; --i)
          map["k" + std::to_string(random() % 9)] = make(depth + 1);
        return map;
      }
    }
  };
  for (int round = 0; round < 300; ++round) {
    json::object tree;
    for (int i = 0; i < 6; ++i) tree["m" + std::to_string(i)] = make(0);
    const std::string text = toJsonText(tree);
    std::string written;
    json::object copied;
    auto read = [&](const JsonMap& map, std::string_view) -> std::optional<ReadError> {
      map.appendText(written);
      copied = map.toObject();
      map.markWhole();
      return std::nullopt;
    };
    auto error = readMapText(text, kWhere, &read, [](void* self, const JsonMap& map, std::string_view t) {
      return (*static_cast<decltype(read)*>(self))(map, t);
    });
    ASSERT_FALSE(error);
    EXPECT_EQ(written, text);
    EXPECT_EQ(toJsonText(copied), text);
  }
}

// A record read from within another reader (a nested text) does not disturb the outer one.
TEST(RecordTextReader, ATextReadWhileAnotherIsBeingReadKeepsBothIntact) {
  std::optional<PosOrderModel> inner;
  auto read = [&](const JsonMap& map, std::string_view) -> std::optional<ReadError> {
    auto nested = readRecordText<PosOrderModel>(fixtures::kAppOrder, "inner");
    if (!nested) return nested.error();
    inner = std::move(*nested);
    auto outer = readMapOf(map, RecordTag<PosOrderModel>{});
    if (!outer) return outer.error();
    EXPECT_EQ(outer->countId, "S1,012");
    return std::nullopt;
  };
  auto error = readMapText(
      fixtures::kDineInOrder, kWhere, &read,
      [](void* self, const JsonMap& map, std::string_view t) { return (*static_cast<decltype(read)*>(self))(map, t); });
  ASSERT_FALSE(error) << error->message();
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->countId, "S7");
}

}  // namespace
}  // namespace kelvora
