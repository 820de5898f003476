#pragma once

// The record store in a folder of the test's own (or a given one, to start a terminal again on it).

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

#include "common/temp_dir.h"
#include "store/record_store.h"

namespace kelvora::test {

class TestStore {
 public:
  explicit TestStore(RecordStoreOptions options = {}, std::filesystem::path folder = {})
      : folder_(folder.empty() ? dir.path() : std::move(folder)), options_(options) {
    open();
  }
  virtual ~TestStore() {
    if (store) store->flush();
  }
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;

  std::filesystem::path storeFile() const { return folder_ / "records.db"; }

  // Closes and opens the store file again, as a restart of the terminal would.
  void restart() {
    store->flush();
    store.reset();
    open();
  }

  // Opens the store file (after `store.reset()`, to close it without a flush).
  void open() {
    auto opened = RecordStore::open(storeFile(), options_);
    if (!opened) throw std::runtime_error("cannot open the test store: " + opened.error());
    store = std::move(*opened);
  }

  TempDir dir;
  std::unique_ptr<RecordStore> store;

 private:
  std::filesystem::path folder_;
  RecordStoreOptions options_;
};

}  // namespace kelvora::test
