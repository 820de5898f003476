#pragma once

// A record store in a temporary folder, a manual clock and a REST client: what a service is built with.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>

#include "common/temp_dir.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "services/service.h"
#include "store/record_store.h"

namespace kelvora::test {

// Nothing listens on port 1 of the loopback: calls fail at once with a refused connection.
inline constexpr const char* kUnreachableApi = "http://127.0.0.1:1/api";

class ServiceEnvFixture {
 public:
  explicit ServiceEnvFixture(const std::string& apiUrl = kUnreachableApi) : api_(std::make_unique<ApiManager>(apiUrl)) {
    openStore();
  }
  ~ServiceEnvFixture() {
    if (store_) store_->flush();
  }

  ServiceEnv env() { return {*store_, clock_, *api_}; }
  RecordStore& store() { return *store_; }
  ManualClock& clock() { return clock_; }
  ApiManager& api() { return *api_; }

  // Closes and opens the store file again, as a restart of the terminal would.
  void reopenStore() {
    store_->flush();
    store_.reset();
    openStore();
  }

 private:
  void openStore() {
    auto opened = RecordStore::open(dir_.path() / "records.db");
    ASSERT_TRUE(opened) << opened.error();
    store_ = std::move(*opened);
  }

  TempDir dir_;
  ManualClock clock_;
  std::unique_ptr<ApiManager> api_;
  std::unique_ptr<RecordStore> store_;
};

// Runs the event loop until `done()` holds or `timeoutMs` passed; true when it holds.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 30'000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

}  // namespace kelvora::test
