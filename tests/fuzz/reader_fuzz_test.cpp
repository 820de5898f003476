// The short form of scripts/fuzz: every reader of outside input runs over its seeds (the demo
// restaurant and the order fixtures), over each seed with one member replaced by a hostile value, and
// over a table of hostile texts. Nothing may crash or break a reader's promise, and hostile texts are
// refused with a reason.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <fstream>
#include <map>
#include <sstream>

#include "common/temp_dir.h"
#include "core/auth/secret_hash.h"
#include "core/order_fixtures.h"
#include "fuzz/readers.h"

namespace kelvora {
namespace {

using fuzz::Outcome;

// The demo restaurant as the stand-in files it, plus the order fixtures (orders with guests, KOTs and
// tenders, which only a terminal makes).
const std::vector<json::value>& sampleDocuments() {
  static const std::vector<json::value> documents = [] {
    // Staff records from the back office carry their secrets in the clear, hashed on reading: at the
    // product's cost each hash takes a noticeable time, and the readers are run many thousand times.
    setSecretHashCost(SecretHashCost::Minimum);
    std::vector<json::value> out;
    test::TempDir dir;
    QString bin = QString::fromLocal8Bit(qgetenv("KELVORA_BIN_DIR"));
    if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    QProcess backoffice;
    backoffice.start(QDir(bin).filePath(QStringLiteral("kelvora-backoffice")),
                     {QStringLiteral("--db"), QString::fromStdString(dir.file("demo.sqlite")), QStringLiteral("--dump"),
                      QString::fromStdString(dir.file("demo.json"))});
    EXPECT_TRUE(backoffice.waitForFinished(60'000)) << "kelvora-backoffice --dump did not end";
    EXPECT_EQ(backoffice.exitCode(), 0) << backoffice.readAllStandardError().toStdString();
    std::ifstream in(dir.file("demo.json"));
    std::stringstream text;
    text << in.rdbuf();
    auto dump = parseJson(text.str());
    EXPECT_TRUE(dump && dump->is_object()) << "the demo dump is not a JSON map";
    if (dump && dump->is_object()) {
      for (auto& member : dump->get_object()) out.push_back(member.value());
    }
    for (const std::string* order : {&fixtures::kDineInOrder, &fixtures::kAppOrder}) {
      auto parsed = parseJson(*order);
      EXPECT_TRUE(parsed);
      if (parsed) out.push_back(json::array{*parsed});
    }
    return out;
  }();
  return documents;
}

// Each reader's seeds, found once for all the tests of the program.
const std::vector<std::string>& seedsOf(const fuzz::Reader& reader) {
  static std::map<std::string_view, std::vector<std::string>> seeds;
  auto it = seeds.find(reader.name);
  if (it == seeds.end()) it = seeds.emplace(reader.name, fuzz::seedInputs(reader, sampleDocuments())).first;
  return it->second;
}

std::string kindName(Outcome::Kind kind) {
  switch (kind) {
    case Outcome::Kind::accepted:
      return "accepted";
    case Outcome::Kind::refused:
      return "refused";
    case Outcome::Kind::fault:
      return "FAULT";
  }
  return "?";
}

// The readers whose records the sample data holds: each must take some of its seeds, or the seeds
// (and the fuzzing that starts from them) miss the shapes the back office really sends.
const std::vector<std::string_view> kReadersWithSampleRecords = {
    "json",
    "api_response",
    "escpos_job",
    "product_list_text",
    "order_list_text",
    "addons_model",
    "branch_model",
    "category_model",
    "guest_model",
    "kot_model",
    "kot_notes_model",
    "pos_order_model",
    "product_model",
    "product_qty",
    "product_variant",
    "register_model",
    "service_tax_model",
    "staff_model",
    "discount_model",
    "other_charge_model",
};

TEST(ReaderFuzz, EveryReaderTakesItsSeedsWithoutAFault) {
  for (const auto& reader : fuzz::readers()) {
    SCOPED_TRACE(std::string(reader.name));
    const auto& seeds = seedsOf(reader);
    EXPECT_FALSE(seeds.empty());
    std::size_t accepted = 0;
    for (const auto& seed : seeds) {
      const Outcome outcome = reader.read(seed);
      EXPECT_NE(outcome.kind, Outcome::Kind::fault) << outcome.message;
      if (outcome.kind == Outcome::Kind::refused) {
        EXPECT_FALSE(outcome.message.empty()) << seed.substr(0, 200);
      }
      if (outcome.kind == Outcome::Kind::accepted) ++accepted;
    }
    if (std::ranges::find(kReadersWithSampleRecords, reader.name) != kReadersWithSampleRecords.end()) {
      EXPECT_GT(accepted, 0u) << "no seed is read";
    }
  }
}

// Values a back office (or a damaged store) could put anywhere in a record.
std::vector<json::value> hostileValues() {
  return {nullptr,
          json::value(""),
          json::value(-1),
          json::value(1.5),
          json::value(std::numeric_limits<std::int64_t>::min()),
          json::value(std::numeric_limits<std::uint64_t>::max()),
          json::value(1e308),
          json::value(true),
          json::array{nullptr, json::object{}},
          json::object{},
          json::value(std::string(10'000, 'x')),
          json::value("\xe2\x80\xae\xf0\x9f\x8d\x95 \"quoted\" \\ back"),
          json::value("2026-02-30T25:61:61.999999999"),
          json::value("-9999-01-01T00:00:00")};
}

TEST(ReaderFuzz, AnyMemberOfASeedHoldingAHostileValueIsReadOrRefusedWithAReason) {
  const auto values = hostileValues();
  for (const auto& reader : fuzz::readers()) {
    if (!reader.readsMaps) continue;
    SCOPED_TRACE(std::string(reader.name));
    // The first seeds: the ones the reader takes, so each changed member is read in a whole record.
    const auto& all = seedsOf(reader);
    const std::vector<std::string> seeds(all.begin(), all.begin() + std::min<std::size_t>(all.size(), 2));
    std::size_t tried = 0;
    for (const auto& seed : seeds) {
      auto parsed = parseJson(seed);
      ASSERT_TRUE(parsed && parsed->is_object());
      const json::object original = parsed->get_object();
      for (const auto& member : original) {
        for (const auto& value : values) {
          json::object changed = original;
          changed[member.key()] = value;
          const std::string text = toJsonText(changed);
          const Outcome outcome = reader.read(text);
          ++tried;
          EXPECT_NE(outcome.kind, Outcome::Kind::fault) << outcome.message;
          if (outcome.kind == Outcome::Kind::refused) {
            EXPECT_FALSE(outcome.message.empty()) << text.substr(0, 300);
          }
        }
        json::object without = original;
        without.erase(member.key());
        const Outcome outcome = reader.read(toJsonText(without));
        EXPECT_NE(outcome.kind, Outcome::Kind::fault) << outcome.message;
      }
    }
    EXPECT_GT(tried, 0u);
  }
}

std::string nested(std::size_t depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string out;
  out.reserve(depth * (open.size() + close.size()) + inner.size());
  for (std::size_t i = 0; i < depth; ++i) out += open;
  out += inner;
  for (std::size_t i = 0; i < depth; ++i) out += close;
  return out;
}

struct HostileText {
  std::string name;
  std::string text;
  std::string why;  // a word the JSON reader's reason holds
};

std::vector<HostileText> hostileTexts() {
  return {
      {"100,000 nested lists", nested(100'000, "[", "", "]"), "nested deeper than 32"},
      {"100,000 nested maps", nested(100'000, R"({"a":)", "1", "}"), "nested deeper than 32"},
      {"nested lists inside a member", R"({"name":)" + nested(100'000, "[", "", "]") + "}", "nested deeper than 32"},
      {"a number beyond any double", "1e999999", "out of range"},
      {"a negative number beyond any double", R"({"price":-1e400})", "out of range"},
      {"a 400-digit integer", R"({"qty":)" + std::string(400, '9') + "}", "out of range"},
      {"invalid UTF-8", "\"\xff\xfe\"", "UTF-8"},
      {"invalid UTF-8 in a member", "{\"name\":\"\xc3\x28\"}", "UTF-8"},
      {"an overlong UTF-8 slash", "{\"name\":\"\xc0\xaf\"}", "UTF-8"},
      {"a surrogate written as UTF-8", "{\"name\":\"\xed\xa0\x80\"}", "UTF-8"},
      {"a lone leading surrogate", R"({"name":"\ud800"})", "surrogate"},
      {"a lone trailing surrogate", R"({"name":"\udc00"})", "surrogate"},
      {"a leading surrogate before a letter", R"(["\ud800\u0041"])", "surrogate"},
      {"nothing", "", "JSON"},
      {"a NUL byte", std::string("{\"a\":\0}", 7), "JSON"},
      {"a cut-off map", R"({"name":"Pizza","price":)", "JSON"},
      {"a trailing comma", R"([1,2,])", "JSON"},
      {"two values", R"({} {})", "JSON"},
  };
}

TEST(ReaderFuzz, HostileTextsAreRefusedWithAClearReason) {
  for (const auto& hostile : hostileTexts()) {
    SCOPED_TRACE(hostile.name);
    for (const auto& reader : fuzz::readers()) {
      if (reader.name == "escpos_job") continue;  // bytes, not JSON: its own table below
      SCOPED_TRACE(std::string(reader.name));
      const Outcome outcome = reader.read(hostile.text);
      ASSERT_EQ(kindName(outcome.kind), "refused");
      EXPECT_FALSE(outcome.message.empty());
      if (reader.name == "json") {
        EXPECT_NE(outcome.message.find(hostile.why), std::string::npos) << outcome.message;
      }
    }
  }
}

TEST(ReaderFuzz, JsonReaderStopsAtItsDepthLimit) {
  const auto& read = fuzz::findReader("json")->read;
  EXPECT_EQ(kindName(read(nested(kJsonMaxDepth, "[", "", "]")).kind), "accepted");
  EXPECT_EQ(kindName(read(nested(kJsonMaxDepth + 1, "[", "", "]")).kind), "refused");
}

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(ReaderFuzz, HostilePrintJobsAreRefusedWithAReason) {
  const std::string wideBand = bytes({0x1b, '*', 33, 0xff, 0xff}) + std::string(3 * 0xffff, '\xff');
  std::string manyNarrowBands;
  for (int i = 0; i < 20'000; ++i) manyNarrowBands += bytes({0x1b, '*', 33, 1, 0, 0xff, 0xff, 0xff});
  const struct {
    std::string name;
    std::string job;
    std::string why;
  } cases[] = {
      {"a command cut off", bytes({0x1d, 'v', '0', 0}), "ends inside a command"},
      {"a raster promising more than it sends", bytes({0x1d, 'v', '0', 0, 0xff, 0xff, 0xff, 0xff, 1, 2, 3}),
       "ends inside a command"},
      {"a band promising more than it sends", bytes({0x1b, '*', 33, 0xff, 0xff, 1}), "ends inside a command"},
      {"a page too wide for a receipt", wideBand, "too large"},
      {"a page of a wide band and 20,000 narrow ones",
       bytes({0x1b, '*', 33, 0x40, 0x02}) + std::string(3 * 0x240, '\xff') + manyNarrowBands, "too large"},
  };
  const auto& read = fuzz::findReader("escpos_job")->read;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = read(c.job);
    ASSERT_EQ(kindName(outcome.kind), "refused");
    EXPECT_NE(outcome.message.find(c.why), std::string::npos) << outcome.message;
  }
}

}  // namespace
}  // namespace kelvora
