#pragma once

#include <QFuture>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelvora {

// A stored value that could not be read this run; its text is kept and never overwritten.
struct StoreProblem {
  std::string key;
  std::string reason;
};

// The terminal's record store: fixed upper-case keys holding JSON texts, in one SQLite file.
//
// Every key is loaded into memory by open(); reads answer from memory; writes update memory at
// once and are persisted on a writer thread (WAL, synchronous=FULL, so a completed write survives
// a crash). List keys are kept per element, so replacing one element of a long list persists only
// that element. All methods except flush() are for the owning (UI) thread.
class RecordStore {
 public:
  static constexpr int kSchemaVersion = 1;

  static std::expected<std::unique_ptr<RecordStore>, std::string> open(const std::filesystem::path& file);
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  // The key's value as a JSON text (a list key's elements joined as a JSON list), or nothing.
  std::optional<std::string> read(const std::string& key) const;
  bool contains(const std::string& key) const;
  std::vector<std::string> keys() const;

  // A list key's element texts in order, when the key is held per element.
  const std::vector<std::string>* elements(const std::string& key) const;
  bool holdsList(const std::string& key) const;

  // Whole-value writes. The future completes once the value is on disk.
  QFuture<void> write(const std::string& key, std::string text);
  QFuture<void> writeList(const std::string& key, std::vector<std::string> elements);

  // Per-element writes of a list key. A key that is not held per element is converted first
  // (from its JSON list text); a key that is absent or not a list is refused (nullopt).
  std::optional<QFuture<void>> insertElement(const std::string& key, std::size_t index, std::string text);
  std::optional<QFuture<void>> replaceElement(const std::string& key, std::size_t index, std::string text);
  std::optional<QFuture<void>> removeElement(const std::string& key, std::size_t index);

  // Removes every key (the recovery table is kept: it is the only copy of what could not be read).
  QFuture<void> erase();

  // Sets an unreadable value aside: its text goes to the recovery table, the key's stored value is
  // left as it is, and every write to the key is ignored for the rest of this run.
  void keepAside(const std::string& key, const std::string& reason);
  bool isKeptAside(const std::string& key) const;
  const std::vector<StoreProblem>& problems() const { return problems_; }

  // Blocks until everything written so far is on disk (tests, benchmarks, the end of the process).
  void flush();

  // One JSON object with every stored key and its JSON value (support and backup).
  std::string dumpJson() const;

  const std::filesystem::path& file() const { return file_; }

  // Writes issued through this store since it was opened (diagnostics and tests).
  uint64_t writeCount() const { return writeCount_; }

 private:
  struct Element {
    int64_t id;
    double pos;
  };
  struct Entry {
    bool isList = false;
    std::string text;                // whole value (isList == false)
    std::vector<std::string> texts;  // element texts (isList == true)
    std::vector<Element> slots;      // element ids and positions, parallel to texts
  };
  struct Op;
  struct Writer;

  RecordStore() = default;
  bool ensureList(const std::string& key, Entry& entry);
  QFuture<void> enqueue(Op op);
  QFuture<void> resolved() const;

  std::filesystem::path file_;
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_set<std::string> keptAside_;
  std::vector<StoreProblem> problems_;
  int64_t nextElementId_ = 1;
  uint64_t writeCount_ = 0;
  std::unique_ptr<Writer> writer_;
};

}  // namespace kelvora
