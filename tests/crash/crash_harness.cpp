// Kills a terminal's order work with SIGKILL at random moments and checks every restart.
//
// The parent starts itself as a child that changes orders through the real services (new orders with
// bill numbers, added lines, fire all, payment, removal) on one record store, and reports on a pipe
// what it is about to store ("I") and what the store has acknowledged as on disk ("A") before it goes
// on. After a random number of acknowledged changes, and a random moment within the next one, the
// parent kills the child and opens the store as a restarted terminal would. It must open cleanly,
// every order must read, no order may be older than its last acknowledged state, none may hold a
// state that was never issued, and no bill or KOT number may be above its stored counter or issued
// twice. The next run works on the same store, so damage would also show later.
//
//   kelvora-crash-test [--runs N] [--seed S] [--dir DIR] [--keep]
#include <QCoreApplication>
#include <QEventLoop>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "core/models/model_reading.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_model.h"
#include "core/order/add_item_to_billing.h"
#include "core/order/bill_number.h"
#include "core/order/kot_building.h"
#include "core/order/payment_rules.h"
#include "net/api_manager.h"
#include "services/generate_and_print_kot.h"
#include "services/order_service.h"
#include "services/serial_number_service.h"
#include "store/record_codec.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnreachable = "http://127.0.0.1:1/api";

const char* const kProductText =
    R"({"_id":"p-pizza","item_name":"Pizza","status":true,"item_cover_image":"","item_total_calories":800,)"
    R"("item_type":"veg","item_cource_starter":false,"item_cource_main_course":true,"item_cource_desert":false,)"
    R"("breakfast":false,"brunch":false,"lunch":true,"supper":false,"dinner":true,"items_varient":[)"
    R"({"_id":"v-small","status":true,"item_varient_name":"Small","item_varient_price":100,)"
    R"("item_varient_discount":0,"item_varient_mrp":120},{"_id":"v-large","status":true,)"
    R"("item_varient_name":"Large","item_varient_price":200.5,"item_varient_discount":0,"item_varient_mrp":220}],)"
    R"("main_category_id":"c-mains","item_description":"","item_sku":"PZ1","item_image":[],)"
    R"("tax_total_percentage":5,"tax_is_divided":false,"tax_cgst":null,"is_veg":true,"item_addons":[],"items":[]})";

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string fingerprint(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return hex(h);
}

std::string fingerprint(const PosOrderModel& order) {
  return fingerprint(RecordCodec<PosOrderModel>::write(order).value_or(""));
}

// The services of one terminal run that touch orders, on the store in `folder`.
struct OrderTerminal {
  explicit OrderTerminal(const fs::path& folder, TimePoint start) : clock(start) {
    auto opened = RecordStore::open(folder / "records.db");
    if (!opened) throw std::runtime_error("the store does not open: " + opened.error());
    store = std::move(*opened);
    api = std::make_unique<ApiManager>(kUnreachable);
    orders = std::make_unique<OrderService>(ServiceEnv{*store, clock, *api});
    serials = std::make_unique<SerialNumberService>(ServiceEnv{*store, clock, *api});
    orders->onReady();
    serials->onReady();
  }
  ~OrderTerminal() {
    serials.reset();
    orders.reset();
    api.reset();
  }

  ManualClock clock;
  std::unique_ptr<RecordStore> store;
  std::unique_ptr<ApiManager> api;
  std::unique_ptr<OrderService> orders;
  std::unique_ptr<SerialNumberService> serials;
};

// ---- the child ----------------------------------------------------------------------------------

void say(const std::string& line) {
  const std::string out = line + "\n";
  // One write per line (shorter than PIPE_BUF): the parent never sees half a line.
  if (::write(STDOUT_FILENO, out.data(), out.size()) < 0) std::_Exit(3);
}

[[noreturn]] void runChild(const fs::path& folder, uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

  auto parsed = parseJson(kProductText);
  auto product = ProductModel::fromMap(parsed->as_object());
  if (!product) {
    std::fprintf(stderr, "child: the product does not read: %s\n", product.error().message().c_str());
    std::_Exit(2);
  }
  OrderTerminal t(folder, std::chrono::sys_days{std::chrono::December / 15 / 2026} + std::chrono::hours(12) +
                              std::chrono::seconds(seed % 100000));
  // No printer in this harness: firing stores the KOT and prints nothing.
  t.orders->setKotPrinter([](const KotModel&, const PosOrderModel&) {});
  say("ready");

  std::vector<std::string> touched;  // local ids changed since the last acknowledgement
  for (;;) {
    QCoreApplication::processEvents();
    t.clock.advance(std::chrono::seconds(7));
    const auto open = t.orders->orderList.items();
    const double r = std::uniform_real_distribution<double>(0, 1)(rng);
    if (open.size() < 2 || r < 0.2) {
      const OrderType types[] = {OrderType::DINE_IN, OrderType::TAKE_OUT, OrderType::DELIVERY};
      auto order = PosOrderModel::createWithWholeTable(t.serials->generateBillNo(), types[pick(3)], t.clock.now());
      say("I " + order.localId + " " + fingerprint(order));
      t.orders->addOrder(order);
      touched.push_back(order.localId);
    } else {
      const PosOrderModel& order = open[pick(open.size())];
      if (r < 0.55) {
        const auto& variant = product->variants[pick(product->variants.size())];
        auto next = addLineToSelectedGuest(order, *product, static_cast<int64_t>(1 + pick(3)), variant, {});
        if (!next) continue;
        say("I " + order.localId + " " + fingerprint(*next));
        t.orders->updateOrder(*next);
      } else if (r < 0.7) {
        if (fireAllRefusal(order)) continue;
        say("I " + order.localId + " *");  // the KOT's id and number are made while firing
        generateAndPrintKot(*t.orders, *t.serials, order, {});
      } else if (r < 0.85) {
        auto next = completeSelectedGuest(order);
        if (next.isPaid && !next.paidAt) next = std::move(next).copyWith({.paidAt = toRecordTime(t.clock.now())});
        say("I " + order.localId + " " + fingerprint(next));
        t.orders->updateOrder(next);
      } else {
        say("I " + order.localId + " -");
        t.orders->removeOrder(order.localId);
      }
      touched.push_back(order.localId);
    }
    // Now and then a few changes go before the acknowledgement, as a busy screen makes them.
    if (chance(0.3)) continue;
    if (!t.store->flush()) {
      std::fprintf(stderr, "child: a write failed: %s\n", t.store->health.get().message.c_str());
      std::_Exit(2);
    }
    for (const auto& id : touched) {
      const auto stored = t.orders->populate(id);
      say("A " + id + " " + (stored ? fingerprint(*stored) : std::string("-")));
    }
    touched.clear();
  }
}

// ---- the parent ---------------------------------------------------------------------------------

// The states an order went through, as the child reported them.
struct History {
  std::vector<std::string> states;  // fingerprints, "-" absent, "*" not known beforehand
  std::size_t acked = 0;            // states before this one may no longer be on disk
};

struct Totals {
  int runs = 0;
  int killedBeforeReady = 0;
  long acknowledged = 0;
  long ordersChecked = 0;
  long storedOrders = 0;
  std::vector<std::string> failures;
};

class Parent {
 public:
  Parent(fs::path folder, std::string self) : folder_(std::move(folder)), self_(std::move(self)) {}

  void run(int index, uint64_t seed, Totals& totals) {
    std::mt19937_64 rng(seed ^ 0x9e3779b97f4a7c15ull);
    const bool beforeReady = std::uniform_int_distribution<int>(0, 9)(rng) == 0;
    const int acksToWait = std::uniform_int_distribution<int>(0, 40)(rng);
    const auto jitter = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng));
    const auto where = "run " + std::to_string(index) + " (seed " + std::to_string(seed) + ")";

    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      const std::string seedText = std::to_string(seed);
      const std::string dir = folder_.string();
      ::execl(self_.c_str(), self_.c_str(), "--child", dir.c_str(), seedText.c_str(), static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::close(fds[1]);
    Reader reader{fds[0], {}, false};

    bool ready = false;
    int acks = 0;
    bool exited = false;
    int status = 0;
    if (beforeReady) {
      // A kill while the terminal opens its store and loads its orders.
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
    } else {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!(ready && acks >= acksToWait)) {
        auto line = reader.next(200);
        if (!line) {
          if (reader.eof) break;
          if (std::chrono::steady_clock::now() > deadline) break;
          continue;
        }
        if (*line == "ready") ready = true;
        if (line->starts_with("A ")) ++acks;
        take(*line);
      }
      std::this_thread::sleep_for(jitter);
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) exited = true;
    if (!exited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    // What the child said before it died still counts.
    while (auto line = reader.next(-1)) {
      if (*line == "ready") ready = true;
      take(*line);
    }
    ::close(fds[0]);
    ++totals.runs;
    if (!ready) ++totals.killedBeforeReady;
    if (exited || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      totals.failures.push_back(where + ": the child ended by itself (status " + std::to_string(status) + ")");
    }
    check(where, totals);
  }

 private:
  struct Reader {
    int fd;
    std::string buffer;
    bool eof = false;
    // The next whole line; waits up to `timeoutMs` (-1: until the writer is gone).
    std::optional<std::string> next(int timeoutMs) {
      for (;;) {
        if (auto nl = buffer.find('\n'); nl != std::string::npos) {
          std::string line = buffer.substr(0, nl);
          buffer.erase(0, nl + 1);
          return line;
        }
        if (eof) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready == 0) return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) {
          eof = true;
          continue;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
    }
  };

  void take(const std::string& line) {
    if (line.size() < 4 || (line[0] != 'I' && line[0] != 'A')) return;
    const auto space = line.find(' ', 2);
    if (space == std::string::npos) return;
    const std::string id = line.substr(2, space - 2);
    const std::string state = line.substr(space + 1);
    auto [it, added] = histories_.try_emplace(id);
    History& h = it->second;
    if (added) h.states.push_back("-");  // a new order: absent until its insert is on disk
    if (line[0] == 'I') {
      h.states.push_back(state);
    } else {
      ++acknowledged_;
      h.acked = h.states.size() - 1;
      if (h.states[h.acked] != "*" && h.states[h.acked] != state) {
        mismatches_.push_back(id + ": issued " + h.states[h.acked] + ", stored " + state);
      }
      h.states[h.acked] = state;
    }
  }

  void check(const std::string& where, Totals& totals) {
    auto fail = [&](const std::string& what) { totals.failures.push_back(where + ": " + what); };
    for (const auto& m : mismatches_) fail("an acknowledged order is not the one issued: " + m);
    mismatches_.clear();
    totals.acknowledged += acknowledged_;
    acknowledged_ = 0;

    std::unique_ptr<OrderTerminal> t;
    try {
      t = std::make_unique<OrderTerminal>(folder_, std::chrono::system_clock::now());
    } catch (const std::exception& e) {
      fail(e.what());
      return;
    }
    for (const auto& p : t->store->problems()) fail("a stored value does not read: " + p.key + ": " + p.reason);
    auto stored = t->orders->readStoredOrders(0, t->orders->storedOrderCount());
    auto texts = t->store->elements(OrderService::kOrderKey);
    if (!stored || !texts || texts->size() != stored->size()) {
      fail("the stored orders do not read: " +
           (stored ? (texts ? std::string("counts differ") : texts.error()) : stored.error().message()));
      return;
    }
    totals.storedOrders = static_cast<long>(stored->size());

    std::map<std::string, std::string> found;  // local id -> fingerprint of the stored text
    std::vector<json::value> maps;
    for (std::size_t i = 0; i < stored->size(); ++i) {
      const auto& order = (*stored)[i];
      if (!found.emplace(order.localId, fingerprint((*texts)[i])).second) fail("order " + order.localId + " twice");
      maps.push_back(json::value(order.toMap()));
      if (auto bill = billOwners_.try_emplace(order.countId, order.localId);
          !bill.second && bill.first->second != order.localId) {
        fail("bill number " + order.countId + " issued to two orders");
      }
    }
    const auto counters = t->serials->serialNumber.get();
    const auto above = countersAboveOrders(maps);
    if (!counters || above.orderCountId > counters->orderCountId || above.kotCountId > counters->kotCountId) {
      fail("the stored counters are below numbers already used (bill " + std::to_string(above.orderCountId) + ", KOT " +
           std::to_string(above.kotCountId) + ")");
    }

    for (auto& [id, h] : histories_) {
      auto f = found.find(id);
      const std::string now = f == found.end() ? "-" : f->second;
      bool allowed = false;
      for (std::size_t j = h.acked; j < h.states.size() && !allowed; ++j) {
        allowed = h.states[j] == now || h.states[j] == "*";
      }
      if (!allowed) {
        fail("order " + id + " holds " + now + ", not the acknowledged " + h.states[h.acked] + " or a later state");
      }
      ++totals.ordersChecked;
    }
    for (const auto& [id, text] : found) {
      if (!histories_.contains(id)) fail("order " + id + " was never issued");
    }
    // The next run starts from what is stored now.
    histories_.clear();
    for (const auto& [id, text] : found) histories_[id] = History{{text}, 0};
    t->store->flush();
  }

  fs::path folder_;
  std::string self_;
  std::map<std::string, History> histories_;
  std::map<std::string, std::string> billOwners_;  // every bill number seen stored, and its order
  std::vector<std::string> mismatches_;
  long acknowledged_ = 0;
};

int runParent(int runs, uint64_t seed, fs::path folder, bool keep, const std::string& self) {
  const bool ownFolder = folder.empty();
  if (ownFolder) {
    char pattern[] = "/tmp/kelvora-crash-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      std::fprintf(stderr, "cannot make a temporary folder\n");
      return 2;
    }
    folder = pattern;
  }
  fs::create_directories(folder);
  const auto started = std::chrono::steady_clock::now();
  Totals totals;
  Parent parent(folder, self);
  std::mt19937_64 seeds(seed);
  for (int i = 0; i < runs; ++i) {
    parent.run(i, seeds(), totals);
    if (totals.failures.size() > 20) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "crash test: %d runs killed with SIGKILL (%d while opening), %ld acknowledged changes, %ld order checks, "
      "%ld orders stored at the end, %zu failures, %.1f s (seed %llu)\n",
      totals.runs, totals.killedBeforeReady, totals.acknowledged, totals.ordersChecked, totals.storedOrders,
      totals.failures.size(), seconds, static_cast<unsigned long long>(seed));
  for (const auto& f : totals.failures) std::printf("FAILED %s\n", f.c_str());
  if (ownFolder && !keep) {
    std::error_code ec;
    fs::remove_all(folder, ec);
  } else {
    std::printf("store kept in %s\n", folder.c_str());
  }
  return totals.failures.empty() ? 0 : 1;
}

}  // namespace
}  // namespace kelvora

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 4 && args[1] == QLatin1String("--child")) {
    kelvora::runChild(args[2].toStdString(), args[3].toULongLong());
  }
  int runs = 100;
  uint64_t seed = static_cast<uint64_t>(std::random_device{}());
  std::filesystem::path folder;
  bool keep = false;
  for (int i = 1; i < args.size(); ++i) {
    const QString a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--runs") && hasValue) {
      runs = args[++i].toInt();
    } else if (a == QLatin1String("--seed") && hasValue) {
      seed = args[++i].toULongLong();
    } else if (a == QLatin1String("--dir") && hasValue) {
      folder = args[++i].toStdString();
    } else if (a == QLatin1String("--keep")) {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: kelvora-crash-test [--runs N] [--seed S] [--dir DIR] [--keep]\n");
      return 2;
    }
  }
  return kelvora::runParent(runs, seed, folder, keep, QCoreApplication::applicationFilePath().toStdString());
}
