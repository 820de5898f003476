// A service day of order changes on a disk that fails: writes and syncs fail at random (a full disk, an
// I/O error) and the disk fills up for a while. Every failure is reported, the orders in memory keep
// working, what was acknowledged survives even a power cut in the middle of the faults, and once the
// disk has room again everything is stored.
#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <map>
#include <random>

#include "common/fault_vfs.h"
#include "common/harness.h"
#include "core/models/model_reading.h"
#include "core/order/add_item_to_billing.h"
#include "core/order/kot_building.h"
#include "core/order/payment_rules.h"
#include "core/order_fixtures.h"
#include "services/generate_and_print_kot.h"
#include "services/order_service.h"
#include "services/serial_number_service.h"

namespace kelvora {
namespace {

using test::FaultVfs;

std::string textOf(const PosOrderModel& order) {
  return RecordCodec<PosOrderModel>::write(order).value_or("");
}

// Short waits, so that retries come quickly.
constexpr RecordStoreOptions kQuickRetries{std::chrono::milliseconds(20), std::chrono::milliseconds(2),
                                           std::chrono::milliseconds(20)};

class WriteFaultsUnderLoad : public ::testing::Test {
 protected:
  WriteFaultsUnderLoad() {
    QLoggingCategory::setFilterRules(QStringLiteral("kelvora.store.warning=false\nkelvora.kot.warning=false"));
    terminal_.clock.set(std::chrono::sys_days{std::chrono::December / 15 / 2026} + std::chrono::hours(11));
    start();
  }

  void start() {
    orders_ = std::make_unique<OrderService>(terminal_.env());
    serials_ = std::make_unique<SerialNumberService>(terminal_.env());
    orders_->onReady();
    serials_->onReady();
  }
  void stopServices() {
    serials_.reset();
    orders_.reset();
  }

  // One change of the day; returns the order it changed.
  std::string change() {
    terminal_.clock.advance(std::chrono::seconds(40));
    const auto open = orders_->orderList.items();
    const int r = static_cast<int>(rng_() % 100);
    if (open.size() < 3 || r < 20) {
      auto order =
          PosOrderModel::createWithWholeTable(serials_->generateBillNo(), OrderType::DINE_IN, terminal_.clock.now());
      orders_->addOrder(order);
      expect(order.localId, textOf(order));
      return order.localId;
    }
    const PosOrderModel& order = open[rng_() % open.size()];
    if (r < 60) {
      auto next = addLineToSelectedGuest(order, pizza_, static_cast<int64_t>(1 + rng_() % 3),
                                         pizza_.variants[rng_() % pizza_.variants.size()], {});
      if (next) {
        orders_->updateOrder(*next);
        expect(order.localId, textOf(*next));
      }
    } else if (r < 75) {
      if (!fireAllRefusal(order)) {
        auto fired = generateAndPrintKot(*orders_, *serials_, order, {});
        EXPECT_TRUE(fired.isFinished());
        EXPECT_EQ(fired.result().outcome, FireAllResult::Outcome::fired);
        expect(order.localId, textOf(orders_->populate(order.localId).value()));
      }
    } else if (r < 92) {
      auto next = completeSelectedGuest(order);
      if (next.isPaid) next = std::move(next).copyWith({.paidAt = toRecordTime(terminal_.clock.now())});
      orders_->updateOrder(next);
      expect(order.localId, textOf(next));
    } else {
      orders_->removeOrder(order.localId);
      expect(order.localId, "");
    }
    return order.localId;
  }

  // Memory answers with the change at once, whatever the disk did.
  void expect(const std::string& id, const std::string& text) {
    memory_[id] = text;
    const auto now = orders_->populate(id);
    EXPECT_EQ(now ? textOf(*now) : "", text) << "order " << id << " as memory holds it";
  }

  // Every stored order's text, by local id, as a restarted terminal reads them.
  std::map<std::string, std::string> storedOrders() {
    std::map<std::string, std::string> out;
    auto all = orders_->readStoredOrders(0, orders_->storedOrderCount());
    EXPECT_TRUE(all) << all.error().message();
    if (all) {
      for (const auto& o : *all) out[o.localId] = textOf(o);
    }
    return out;
  }

  FaultVfs vfs_;  // before the store: it opens on it
  test::TestTerminal terminal_{test::TerminalOptions{.storeOptions = kQuickRetries, .services = false}};
  std::unique_ptr<OrderService> orders_;
  std::unique_ptr<SerialNumberService> serials_;
  ProductModel pizza_ = fixtures::readProduct(fixtures::kPizzaProduct);
  std::mt19937_64 rng_{2026};
  std::map<std::string, std::string> memory_;  // local id -> the order's text in memory ("" removed)
};

TEST_F(WriteFaultsUnderLoad, AServiceDayOnAFailingDiskLosesNothingAcknowledged) {
  vfs_.setFaultRate(0.04, 7);
  std::map<std::string, std::string> acknowledged;        // local id -> text the store confirmed on disk
  std::map<std::string, std::vector<std::string>> since;  // texts issued after the acknowledged one
  int failedFlushes = 0, reported = 0, okFlushes = 0;
  auto sub = terminal_.store->health.subscribe([&](const StoreHealth& h) {
    if (!h.saving) {
      ++reported;
      EXPECT_NE(h.message.find(terminal_.dir.path().string()), std::string::npos) << h.message;
    }
  });
  std::vector<std::string> touched;
  for (int i = 0; i < 400; ++i) {
    // A full disk for a stretch of the day.
    if (i == 150) vfs_.setDiskFull(true);
    if (i == 220) vfs_.setDiskFull(false);
    const std::string id = change();
    since[id].push_back(memory_[id]);
    touched.push_back(id);
    if (rng_() % 4 != 0) continue;
    if (terminal_.store->flush()) {
      ++okFlushes;
      for (const auto& t : touched) {
        acknowledged[t] = memory_[t];
        since[t].clear();
      }
      touched.clear();
    } else {
      ++failedFlushes;
      EXPECT_FALSE(terminal_.store->health.get().saving);
    }
  }
  ASSERT_GT(vfs_.faults(), 20);
  EXPECT_GT(failedFlushes, 10);
  EXPECT_GT(okFlushes, 10);
  EXPECT_GE(reported, 1);

  // The power goes while the disk still fails: what the store confirmed must be there afterwards,
  // the rest may or may not be.
  vfs_.cut();
  stopServices();
  terminal_.store.reset();
  vfs_.powerOn();
  vfs_.setFaultRate(0);
  terminal_.open();
  start();
  EXPECT_TRUE(terminal_.store->problems().empty());
  auto stored = storedOrders();
  for (const auto& [id, text] : acknowledged) {
    auto s = stored.find(id);
    const std::string found = s == stored.end() ? "" : s->second;
    const auto& later = since[id];
    const bool allowed = found == text || std::find(later.begin(), later.end(), found) != later.end();
    EXPECT_TRUE(allowed) << "order " << id << " lost its acknowledged state";
  }

  // The disk works again: the day goes on with faults and ends with everything stored.
  memory_.clear();
  for (const auto& [id, text] : stored) memory_[id] = text;
  vfs_.setFaultRate(0.04, 8);
  for (int i = 0; i < 100; ++i) change();
  vfs_.setFaultRate(0);
  EXPECT_TRUE(terminal_.store->flush());
  EXPECT_TRUE(terminal_.store->health.get().saving);
  stopServices();
  terminal_.restart();
  start();
  stored = storedOrders();
  for (const auto& [id, text] : memory_) {
    auto s = stored.find(id);
    EXPECT_EQ(s == stored.end() ? "" : s->second, text) << "order " << id;
  }
  for (const auto& [id, text] : stored) EXPECT_TRUE(memory_.contains(id)) << "order " << id << " was never made";
}

}  // namespace
}  // namespace kelvora
