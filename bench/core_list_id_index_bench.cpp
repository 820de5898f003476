// What the product id index costs and saves: following a fetch of 20,000 products (one rebuild),
// following one replaced product, and one lookup by id against the walk of the list it replaces.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_report.h"
#include "core/list_id_index.h"
#include "core/observable.h"

namespace kelvora {
namespace {

// The smallest record with an id, for the index's key function.
struct Product {
  std::string id;
  std::string name;
};

// Ids are a shared fixed prefix plus 100000 + i, so all have the same length and are distinct:
// index 0 ends in 100000, index 19,999 in 119999.
std::vector<Product> products(int n) {
  std::vector<Product> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back({"6650f0c2a1b2c3d4e5f6" + std::to_string(100000 + i), "Product"});
  return out;
}

// Same assign as BM_FetchOf20000WithoutIndex with an index attached, so the difference between the
// two is what following a fetch costs. The find keeps the index's answer in use.
void BM_FetchOf20000FollowedByTheIndex(benchmark::State& state) {
  ObservableList<Product> list;
  ListIdIndex<Product> index(list, [](const Product& p) { return p.id; });
  const auto fetched = products(20'000);
  for (auto _ : state) {
    list.assign(fetched);
    benchmark::DoNotOptimize(index.find(fetched.back().id));
  }
}
BENCHMARK(BM_FetchOf20000FollowedByTheIndex)->Unit(benchmark::kMillisecond);

void BM_FetchOf20000WithoutIndex(benchmark::State& state) {
  ObservableList<Product> list;
  const auto fetched = products(20'000);
  for (auto _ : state) {
    list.assign(fetched);
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_FetchOf20000WithoutIndex)->Unit(benchmark::kMillisecond);

void BM_OneReplacedProductFollowed(benchmark::State& state) {
  ObservableList<Product> list;
  ListIdIndex<Product> index(list, [](const Product& p) { return p.id; });
  list.assign(products(20'000));
  const Product changed = list[10'000];
  // Writes the same product back at position 10,000 each time, so only the index's handling of one
  // replacement is measured.
  for (auto _ : state) list.replaceAt(10'000, changed);
}
BENCHMARK(BM_OneReplacedProductFollowed);

void BM_LookupByIndex(benchmark::State& state) {
  ObservableList<Product> list;
  ListIdIndex<Product> index(list, [](const Product& p) { return p.id; });
  list.assign(products(20'000));
  // The id at position 15,000, so the walk in BM_LookupByWalk compares 15,001 ids before it stops.
  const std::string id = list[15'000].id;
  for (auto _ : state) benchmark::DoNotOptimize(index.get(id));
}
BENCHMARK(BM_LookupByIndex);

void BM_LookupByWalk(benchmark::State& state) {
  ObservableList<Product> list;
  list.assign(products(20'000));
  const std::string id = list[15'000].id;
  for (auto _ : state) {
    const Product* found = nullptr;
    for (const auto& p : list) {
      if (p.id == id) {
        found = &p;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LookupByWalk);

}  // namespace
}  // namespace kelvora

// Only three runs get table lines; the unindexed fetch and the single replacement appear in the
// console table alone.
int main(int argc, char** argv) {
  return kelvora::bench::runWithGoals(
             argc, argv,
             {{"BM_FetchOf20000FollowedByTheIndex",
               {"Product id index follows a fetch of 20,000", kelvora::bench::noGoal()}},
              {"BM_LookupByIndex", {"Product lookup by id (index)", kelvora::bench::noGoal()}},
              {"BM_LookupByWalk", {"Product lookup by id (walk, reference)", kelvora::bench::noGoal()}}})
             ? 0
             : 1;
}
