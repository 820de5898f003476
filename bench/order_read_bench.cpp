// Reading stored orders: the terminal's one reading path (text to order record) over every order of a
// generated data folder, in MB/s. With an output file it also writes the same texts there, one per
// line, so that scripts/bench-startup can time node's JSON.parse on exactly the same text.
//
//   order_read_bench [DATA_DIR [TEXTS_FILE]]   (without a folder it says how to get one and stops)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/models/model_reading.h"
#include "services/order_service.h"
#include "store/record_store.h"

int main(int argc, char** argv) {
  using namespace kelvora;
  if (argc < 2) {
    std::puts("order_read_bench: give a data folder (scripts/bench-startup makes one and runs this)");
    return 0;
  }
  auto store = RecordStore::open(std::filesystem::path(argv[1]) / "records.db");
  if (!store) {
    std::fprintf(stderr, "order_read_bench: %s\n", store.error().c_str());
    return 1;
  }
  auto texts = (*store)->elements(OrderService::kOrderKey);
  if (!texts) {
    std::fprintf(stderr, "order_read_bench: %s\n", texts.error().c_str());
    return 1;
  }
  std::size_t bytes = 0;
  for (const auto& t : *texts) bytes += t.size();
  if (argc > 2) {
    std::ofstream out(argv[2], std::ios::binary);
    for (const auto& t : *texts) out << t << '\n';
  }
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t read = 0;
    BulkReadScope scope;
    for (std::size_t i = 0; i < texts->size(); ++i) {
      auto order = OrderService::readStoredOrder((*texts)[i], "ORDER_LIST");
      if (!order) {
        std::fprintf(stderr, "order_read_bench: %s\n", order.error().message().c_str());
        return 1;
      }
      read += order->guestList.size();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < best) best = s;
    if (read == 0) std::puts("");  // keeps the reading from being optimised away
  }
  std::printf("{\"orders\": %zu, \"mb\": %.1f, \"read_ms\": %.1f, \"mb_per_s\": %.0f}\n", texts->size(),
              static_cast<double>(bytes) / 1e6, best * 1000, static_cast<double>(bytes) / 1e6 / best);
  return 0;
}
