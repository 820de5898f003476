// Power cuts at random moments of a stream of store writes, on a disk that loses whatever was not
// synced: every acknowledged write survives, and the store opens holding one of the states it went
// through (never a mix, never less than what was acknowledged; a write group's changes all or none).
#include <QCoreApplication>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "common/fault_vfs.h"
#include "common/temp_dir.h"
#include "store/record_store.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

using test::FaultVfs;
using test::TempDir;

// One store call after another, as the services make them: whole values, list elements inserted,
// replaced and removed, and now and then a whole list written anew. Texts span several disk blocks.
// `after` runs after each store call: a step of two calls goes through the state between them too.
class Workload {
 public:
  explicit Workload(uint64_t seed) : rng_(seed) {}

  void step(RecordStore& store, const std::function<void()>& after) {
    const int kind = static_cast<int>(rng_() % 10);
    const std::size_t count = store.elementCount("ORDER_LIST");
    if (kind < 2) {
      store.write("SHIFT", R"({"id":"s)" + std::to_string(n_++) + R"(","note":")" + filler(50, 400) + "\"}");
      after();
    } else if (kind < 3) {
      store.write("SERIAL_NO", R"({"orderCountId":)" + std::to_string(n_++) + R"(,"kotCountId":1})");
      after();
    } else if (kind < 6 || count == 0) {
      if (!store.holdsList("ORDER_LIST") && !store.contains("ORDER_LIST")) {
        store.writeList("ORDER_LIST", {});
        after();
      }
      store.insertElement("ORDER_LIST", rng_() % (count + 1), order());
      after();
    } else if (kind < 8) {
      store.replaceElement("ORDER_LIST", rng_() % count, order());
      after();
    } else if (kind < 9) {
      store.removeElement("ORDER_LIST", rng_() % count);
      after();
    } else {
      std::vector<std::string> names;
      for (std::size_t i = rng_() % 6; i > 0; --i) names.push_back("\"" + filler(3, 20) + "\"");
      store.writeList("PROVIDER_NAMES", std::move(names));
      after();
    }
  }

  bool chance(int percent) { return static_cast<int>(rng_() % 100) < percent; }
  long below(long n) { return static_cast<long>(rng_() % static_cast<uint64_t>(n)); }

 private:
  std::string filler(int least, int most) {
    const int n = least + static_cast<int>(rng_() % static_cast<uint64_t>(most - least + 1));
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + rng_() % 26));
    return s;
  }
  std::string order() {
    return R"({"local_id":"o)" + std::to_string(n_++) + R"(","lines":")" + filler(100, 6000) + "\"}";
  }

  std::mt19937_64 rng_;
  long n_ = 0;
};

struct CutResult {
  int runs = 0;
  int acknowledgedStates = 0;
  std::vector<std::string> failures;
};

// Runs `runs` power cuts on one store folder: each run opens the store (the cut may be armed before it
// opens), writes until the cut, and the next run first checks what the power cut left.
CutResult cutRepeatedly(int runs, uint64_t seed, bool torn, const std::function<void(RecordStore&)>& configure = {}) {
  // Every write after a cut fails; the store's own warnings about it would only bury the result.
  QLoggingCategory::setFilterRules(QStringLiteral("kelvora.store.warning=false"));
  FaultVfs vfs;
  TempDir dir;
  const auto file = dir.path() / "records.db";
  Workload work(seed);
  CutResult result;
  std::vector<std::string> states{"{}"};  // every state the store went through since the last check
  std::size_t acknowledged = 0;           // of those, the last one known to be on disk
  std::string found;
  for (int run = 0; run <= runs; ++run) {
    vfs.powerOn();
    auto reopened = RecordStore::open(file);
    if (!reopened) {
      result.failures.push_back("run " + std::to_string(run) + ": the store does not open: " + reopened.error());
      return result;
    }
    {
      auto& store = **reopened;
      found = store.dumpJson();
      bool allowed = false;
      for (std::size_t j = acknowledged; j < states.size() && !allowed; ++j) allowed = states[j] == found;
      if (!allowed) {
        result.failures.push_back("run " + std::to_string(run) + ": found " + found.substr(0, 300) +
                                  "\n  acknowledged " + states[acknowledged].substr(0, 300));
      }
      for (const auto& p : store.problems()) result.failures.push_back("kept aside: " + p.key);
      store.flush();
    }
    reopened->reset();
    if (run == runs) break;
    ++result.runs;

    // Now and then the power goes while the terminal is still opening its store.
    const bool whileOpening = work.chance(10);
    if (whileOpening) vfs.cutAfter(1 + work.below(8), torn, seed + static_cast<uint64_t>(run));
    auto opened = RecordStore::open(file);
    // Nothing of this run is acknowledged yet: what the last check found must still be there.
    states.assign(1, found);
    acknowledged = 0;
    if (!opened) continue;
    RecordStore& store = **opened;
    if (configure) configure(store);
    if (!whileOpening) vfs.cutAfter(1 + work.below(120), torn, seed + static_cast<uint64_t>(run));
    for (int i = 0; i < 300 && !vfs.isCut(); ++i) {
      if (work.chance(20)) {
        // Steps made in one write group: the states between them never reach the disk.
        {
          RecordStore::WriteGroup together(store);
          for (long n = 2 + work.below(3); n > 0; --n) work.step(store, [] {});
        }
        states.push_back(store.dumpJson());
      } else {
        work.step(store, [&] { states.push_back(store.dumpJson()); });
      }
      if (work.chance(35) && store.flush() && !vfs.isCut()) {
        acknowledged = states.size() - 1;
        ++result.acknowledgedStates;
      }
    }
    vfs.cut();
    opened->reset();
  }
  return result;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(PowerLoss, AcknowledgedWritesSurviveACutAndTheStoreOpensInAStateItWentThrough) {
  struct Case {
    const char* name;
    bool torn;
    uint64_t seed;
  };
  for (const Case& c : {Case{"unsynced writes dropped", false, 11}, Case{"some unsynced blocks landed", true, 12}}) {
    SCOPED_TRACE(c.name);
    const auto result = cutRepeatedly(60, c.seed, c.torn);
    EXPECT_TRUE(result.failures.empty()) << joined(result.failures);
    EXPECT_EQ(result.runs, 60);
    EXPECT_GT(result.acknowledgedStates, 60);  // the cuts came after real acknowledged work too
  }
}

// The promise rests on the writer's settings: with a WAL journal, commits are synced only under
// synchronous=FULL. The same cuts with NORMAL lose acknowledged writes, which the check must see.
TEST(PowerLoss, TheWriterSyncsEveryCommitAndWithoutItTheCheckFindsLostWrites) {
  TempDir dir;
  auto opened = RecordStore::open(dir.path() / "records.db");
  ASSERT_TRUE(opened) << opened.error();
  (*opened)->configureWriter([](SqliteDb& db) {
    auto mode = db.prepare("PRAGMA journal_mode");
    ASSERT_EQ(mode.step(), SQLITE_ROW);
    EXPECT_EQ(mode.text(0), "wal");
    auto sync = db.prepare("PRAGMA synchronous");
    ASSERT_EQ(sync.step(), SQLITE_ROW);
    EXPECT_EQ(sync.int64(0), 2) << "synchronous=FULL";
  });
  opened->reset();

  const auto weakened = cutRepeatedly(20, 13, false, [](RecordStore& store) {
    store.configureWriter([](SqliteDb& db) { ASSERT_TRUE(db.exec("PRAGMA synchronous=NORMAL")); });
  });
  EXPECT_FALSE(weakened.failures.empty());
}

}  // namespace
}  // namespace kelvora
