// Services and screens wait on futures with `then(context, ...)`. Qt runs such a continuation whenever
// the future ends, also when it is dropped after its context died (a request still out when the client
// goes, a timer's promise freed with its timer), and its debug build asserts then: these tests abort
// there, in the sanitizer build, unless every owner ends its futures before its context.

#include "services/future_guard.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "common/sign_in_fixtures.h"
#include "core/shift/shift_totals.h"
#include "services/admin_service.h"
#include "services/category_service.h"
#include "services/new_branch_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/register_service.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "services/staff_service.h"
#include "services/tax_service.h"

namespace kelvora {
namespace {

// Lets the timers already due and the work already posted run (zero timers fire in the order set).
void flushEvents() {
  bool flushed = false;
  QTimer::singleShot(0, [&flushed] { flushed = true; });
  ASSERT_TRUE(test::waitUntil([&flushed] { return flushed; }));
  QCoreApplication::processEvents();
}

// An owner as the services are built: the context first, the guard after it.
struct Owner {
  QObject context;
  FutureGuard futures;
};

TEST(FutureGuard, ATrackedFutureEndsAsItsSourceDoes) {
  Owner owner;
  QPromise<int> answered, dropped;
  answered.start();
  dropped.start();
  QFuture<int> withResult = owner.futures.track(answered.future());
  QFuture<int> cancelled = owner.futures.track(dropped.future());
  EXPECT_EQ(owner.futures.running(), 2u);

  answered.addResult(7);
  answered.finish();
  dropped.future().cancel();
  dropped.finish();
  ASSERT_TRUE(test::waitFor(withResult));
  ASSERT_TRUE(test::waitFor(cancelled));
  EXPECT_FALSE(withResult.isCanceled());
  EXPECT_EQ(withResult.result(), 7);
  EXPECT_TRUE(cancelled.isCanceled());
  EXPECT_EQ(owner.futures.running(), 0u);
}

TEST(FutureGuard, WorkFinishedOnAWorkerThreadContinuesOnTheUiThread) {
  Owner owner;
  QThread* ran = nullptr;
  QFuture<int> done = owner.futures.track(QtConcurrent::run([] { return 5; })).then(&owner.context, [&](int v) {
    ran = QThread::currentThread();
    return v + 1;
  });
  ASSERT_TRUE(test::waitFor(done));
  EXPECT_EQ(done.result(), 6);
  EXPECT_EQ(ran, QCoreApplication::instance()->thread());
}

// The owner goes while its futures are out: each ends cancelled at once, its continuation does not
// run, and the sources ending later (answered, dropped, finished on a worker, or a timer's promise
// freed) find nothing to do.
TEST(FutureGuard, AnOwnerThatGoesFirstEndsItsFuturesAndRunsNone) {
  auto answered = std::make_shared<QPromise<int>>();
  auto dropped = std::make_shared<QPromise<int>>();
  answered->start();
  dropped->start();
  std::atomic<bool> release = false;
  QFuture<int> worker = QtConcurrent::run([&release] {
    while (!release) QThread::yieldCurrentThread();
    return 1;
  });
  int ran = 0;
  std::vector<QFuture<int>> ends;
  {
    Owner owner;
    for (QFuture<int> source : {answered->future(), dropped->future(), worker}) {
      ends.push_back(owner.futures.track(source).then(&owner.context, [&ran](int v) {
        ++ran;
        return v;
      }));
    }
    // A promise a timer's functor holds weakly, as a service's delayed step does.
    const std::weak_ptr<QPromise<int>> held = owner.futures.promise<int>();
    ends.push_back(held.lock()->future().then(&owner.context, [&ran](int v) {
      ++ran;
      return v;
    }));
    QTimer::singleShot(0, [held] {
      if (auto p = held.lock()) p->finish();
    });
  }
  for (const auto& end : ends) {
    EXPECT_TRUE(end.isFinished());
    EXPECT_TRUE(end.isCanceled());
  }
  answered->addResult(1);
  answered->finish();
  dropped.reset();
  release = true;
  ASSERT_TRUE(test::waitFor(worker));
  flushEvents();
  EXPECT_EQ(ran, 0);
}

// Every service call that waits on the back office (or on a worker thread), made while nothing has
// answered yet; then the terminal closes: the services go first, then the client, whose unanswered
// requests are dropped. Nothing asserts, nothing of the services runs, and each call ends cancelled.
TEST(ServiceShutdown, CallsStillOutWhenTheTerminalClosesEndCancelled) {
  std::vector<std::function<bool()>> cancelled;
  const auto keep = [&cancelled](auto future) {
    cancelled.push_back([future] { return future.isFinished() && future.isCanceled(); });
  };
  // Every worker is held until the terminal closed: a hash checked before the call attached its
  // continuation would otherwise answer at once, and the call would rightly end with its answer.
  std::atomic<bool> closed = false;
  QThreadPool* pool = QThreadPool::globalInstance();
  for (int i = 0; i < pool->maxThreadCount(); ++i) {
    pool->start([&closed] {
      while (!closed) QThread::msleep(1);
    });
  }
  {
    test::TestTerminal t(test::TerminalOptions{.scriptedApi = true, .instantRegisterWait = true});
    auto& reg = t.get<RegisterService>();
    test::seed(reg.currentRegister)
        .set(std::make_shared<const RegisterModel>(
            fixtures::makeRegister("r1", json::array{fixtures::staffMap("alice", "alice123", "1111")})));
    test::seed(reg.posUser).set(std::make_shared<const StaffModel>(reg.currentRegister.get()->billingUsers.front()));
    keep(t.get<AdminService>().signInWithEmailPassword("owner@kelvora-demo.test", "secret"));
    keep(t.get<CategoryService>().getAndSetAllMainCategory());
    keep(t.get<ProductService>().getAndSetAllProduct());
    keep(t.get<TaxService>().getAllServiceTax());
    keep(t.get<NewBranchService>().getAndSetAllBranch());
    keep(t.get<SettingsService>().getAndSetAllSettings());
    keep(t.get<StaffService>().getAllStaff());
    keep(reg.getALlRegister());
    keep(reg.getRegisterById("r1"));
    keep(reg.posUserSignIn("alice123", "alice"));
    keep(reg.passcodeSignIn("1111"));
    keep(t.get<OrderService>().getAllDbOrder());
    keep(t.get<ShiftService>().endShift(startedShift("r1", "Counter 1", "Alice", 100, "", t.clock.now()), reg));
  }
  // Workers still hashing, timers still set, and dropped answers all come in now.
  closed = true;
  pool->waitForDone();
  flushEvents();
  for (std::size_t i = 0; i < cancelled.size(); ++i) EXPECT_TRUE(cancelled[i]()) << "call " << i;
}

}  // namespace
}  // namespace kelvora
