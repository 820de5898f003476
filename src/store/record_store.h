#pragma once

#include <QFuture>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/observable.h"

class QObject;
class QTimer;

namespace kelvora {

class SqliteDb;

// A stored value that could not be read this run; its text is kept in the recovery table.
struct StoreProblem {
  std::string key;
  std::string reason;
};

// Whether changes currently reach the disk.
struct StoreHealth {
  bool saving = true;
  std::string message;  // plain words for the user: what failed and where (empty while saving)
  bool operator==(const StoreHealth&) const = default;
};

// The failure a write's completion future carries when its batch could not be persisted. The
// change stays in memory and is written again by the store's own retries.
class StoreWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RecordStoreOptions {
  std::chrono::milliseconds busyWait{5000};   // how long a write waits for another connection's lock
  std::chrono::milliseconds firstRetry{250};  // after a failed write; doubled after each further failure
  std::chrono::milliseconds longestRetry{30000};
};

// What a dump had to change so that it stays valid UTF-8 JSON.
struct DumpNote {
  std::string key;
  std::size_t replacedBytes = 0;
};

// The terminal's record store: fixed upper-case keys holding JSON texts, in one SQLite file.
//
// Every key is loaded into memory by open(); writes update memory at once and are persisted on a
// writer thread (WAL, synchronous=FULL, so a completed write survives a crash). List keys are kept
// per element, so replacing one element of a long list persists only that element. Of a list, memory
// holds only each element's place and its short summary (given by the writer of the element, e.g.
// an order's paid state): element texts are read back from the file when asked for, except the
// ones not yet known to be on disk, which memory keeps until their batch is persisted. A year of
// orders thus costs memory per element, not per byte of order text.
//
// A list's places and summaries are read on its first use rather than by open(), so that opening
// does not grow with the lists; an owner may have them read on another thread meanwhile
// (detachedList/adoptList). When the file cannot give them, the use fails as a read does: the list
// reads as empty, its writes are refused and the problem is reported; the next use tries again.
//
// A batch that cannot be persisted (the file busy past the wait, a full disk, an I/O error, an
// element that is not where memory says) is rolled back whole; its keys are then rewritten whole
// from memory by the next attempt, which the store makes itself with a growing delay. Meanwhile
// `health` says that changes are not being saved. All methods are for the owning (UI) thread.
class RecordStore {
  struct Element {
    int64_t id;
    double pos;
    std::size_t summaryAt = 0;  // in Entry::summaryBytes
    std::size_t summarySize = 0;
  };

 public:
  static constexpr int kSchemaVersion = 2;

  static std::expected<std::unique_ptr<RecordStore>, std::string> open(const std::filesystem::path& file,
                                                                       RecordStoreOptions options = {});
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  // Reads the file without opening it for writing and without taking anything from a terminal
  // that runs on it (WAL lets readers see the last completed writes): one JSON object with every
  // stored key and its JSON value, always valid UTF-8. A missing file dumps as {}.
  static std::expected<std::string, std::string> dumpFile(const std::filesystem::path& file,
                                                          std::vector<DumpNote>* notes = nullptr);
  // The same dump handed to `write` a piece at a time as it is read, in little memory whatever the file
  // holds; the error when reading failed, after some of it may have been written.
  using DumpSink = std::function<void(std::string_view piece)>;
  static std::optional<std::string> dumpFileTo(const std::filesystem::path& file, const DumpSink& write,
                                               std::vector<DumpNote>* notes = nullptr);

  // The key's value as a JSON text (a list key's elements joined as a JSON list), or nothing (also
  // when a list's elements cannot be read back from the file; that is logged).
  std::optional<std::string> read(const std::string& key) const;
  bool contains(const std::string& key) const;
  std::vector<std::string> keys() const;

  // Whether the key is held per element, and its element count (0 when it is not).
  bool holdsList(const std::string& key) const;
  std::size_t elementCount(const std::string& key) const;
  // The summary stored with an element ("" when its writer gave none); valid until the key's next change.
  std::string_view elementSummary(const std::string& key, std::size_t index) const;
  // Element texts of a list key, read back from the file (or memory while not yet on disk), in
  // list order: all of them, the range [first, last), or the given indices. The error says which
  // key could not be read and why.
  std::expected<std::vector<std::string>, std::string> elements(const std::string& key) const;
  std::expected<std::vector<std::string>, std::string> elements(const std::string& key, std::size_t first,
                                                                std::size_t last) const;
  std::expected<std::vector<std::string>, std::string> elementsAt(const std::string& key,
                                                                  std::span<const std::size_t> indices) const;

  // The element texts of a list key read on another thread, through a connection of its own, so that the
  // owner goes on meanwhile. Made on the owner's thread; run() once, on any thread, while the store lives.
  class DetachedRead {
   public:
    // The texts in list order as the file holds them; the error says which key could not be read and why.
    std::expected<std::vector<std::string>, std::string> run() const;

   private:
    friend class RecordStore;
    std::filesystem::path file_;
    std::string key_;
    std::chrono::milliseconds busyWait_{0};
  };
  // Given only while the file holds the key's elements as memory has them (no write of the key waiting,
  // under way or failed); otherwise none, and elements() is the way to read them.
  std::optional<DetachedRead> detachedElements(const std::string& key);

  // A list's element places and summaries as the file holds them, with the texts of the elements
  // asked for, read by a DetachedList on another thread and handed over to the store by adoptList().
  class ListRows {
   public:
    std::size_t size() const { return slots_.size(); }
    std::string_view summary(std::size_t index) const {
      return {summaryBytes_.data() + slots_[index].summaryAt, slots_[index].summarySize};
    }
    // The texts of the elements the read asked for, by index, ascending.
    const std::vector<std::pair<std::size_t, std::string>>& texts() const { return texts_; }

   private:
    friend class RecordStore;
    std::vector<Element> slots_;
    std::string summaryBytes_;
    int64_t maxId_ = 0;
    std::vector<std::pair<std::size_t, std::string>> texts_;
  };
  class DetachedList {
   public:
    // One consistent read: every element's place and summary, and the texts of those `wanted` picks.
    std::expected<ListRows, std::string> run(
        const std::function<bool(std::size_t index, std::string_view summary)>& wanted) const;

   private:
    friend class RecordStore;
    std::filesystem::path file_;
    std::string key_;
    std::chrono::milliseconds busyWait_{0};
  };
  // Given only for a list whose places the store has not read yet (nothing can have changed it since).
  std::optional<DetachedList> detachedList(const std::string& key) const;
  // Takes the rows read for `key`; false, and nothing changes, when the store has read the list itself
  // meanwhile (a use came first) or the key is no longer that list.
  bool adoptList(const std::string& key, ListRows rows);

  // Whole-value writes. The future completes once the value is on disk, or fails with a
  // StoreWriteError when its batch could not be persisted.
  QFuture<void> write(const std::string& key, std::string text);
  // `summaries`, when given, runs parallel to `elements`.
  QFuture<void> writeList(const std::string& key, std::vector<std::string> elements,
                          std::vector<std::string> summaries = {});

  // Per-element writes of a list key. A key that is not held per element is converted first
  // (from its JSON list text); a key that is absent or not a list is refused (nullopt).
  std::optional<QFuture<void>> insertElement(const std::string& key, std::size_t index, std::string text,
                                             std::string summary = {});
  std::optional<QFuture<void>> replaceElement(const std::string& key, std::size_t index, std::string text,
                                              std::string summary = {});
  std::optional<QFuture<void>> removeElement(const std::string& key, std::size_t index);

  // Removes every key but those in `keep` (the recovery table is kept: it is the only copy of what
  // could not be read), in one transaction.
  QFuture<void> erase(const std::vector<std::string>& keep = {});

  // The changes made while a group is open reach the disk in one transaction once the last open group
  // closes: a power cut keeps all of them or none (an action that changes several keys). Held on the
  // owner's thread for the span of one call; flush() writes what an open group holds.
  class WriteGroup {
   public:
    explicit WriteGroup(RecordStore& store);
    ~WriteGroup();
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

   private:
    RecordStore& store_;
  };

  // Sets an unreadable value aside: its text is copied to the recovery table and the problem is
  // reported. Later writes to the key are stored as usual; the copy stays. False when the file cannot
  // give the text now (the problem is still reported): then nothing was copied, and the caller must not
  // replace the whole value in this run, or the only copy would be lost.
  bool keepAside(const std::string& key, const std::string& reason);
  // The same for a part of a value (one element of a list, named "KEY[i]") whose text is given.
  void keepAside(const std::string& key, const std::string& reason, std::string text);
  bool isKeptAside(const std::string& key) const;
  // Reports a problem with stored data that needs no copy set aside (the data stays where it is).
  void reportProblem(const std::string& key, const std::string& reason) const;
  const std::vector<StoreProblem>& problems() const { return problems_; }

  // Whether changes reach the disk; notifies when that changes (and when the failure's cause does).
  Observable<StoreHealth> health;

  // Waits until everything written so far has been tried, first retrying at once whatever failed
  // before. True when all of it is on disk (tests, benchmarks, the end of the process).
  bool flush();

  // One JSON object with every key and its JSON value as held in memory, always valid UTF-8.
  std::string dumpJson(std::vector<DumpNote>* notes = nullptr) const;

  const std::filesystem::path& file() const { return file_; }

  // Writes issued through this store since it was opened (diagnostics and tests).
  uint64_t writeCount() const { return writeCount_; }

  // Runs `configure` on the writer's connection between two batches (test hook: a size limit
  // standing in for a full disk).
  void configureWriter(const std::function<void(SqliteDb&)>& configure);

 private:
  using Text = std::shared_ptr<const std::string>;
  struct Entry {
    bool isList = false;
    bool loaded = true;          // a list's places and summaries are in memory (read on first use)
    std::string text;            // whole value (isList == false)
    std::vector<Element> slots;  // element ids, positions and summaries, in list order
    // The summaries, one after another in one buffer rather than a string each (a year of orders is
    // a hundred thousand of them); a replaced summary leaves its old bytes until the buffer is tidied.
    std::string summaryBytes;
    std::size_t summaryGarbage = 0;
    // Texts of elements not yet known to be on disk; the queued write shares the same text.
    std::unordered_map<int64_t, Text> unsaved;

    std::string_view summaryOf(const Element& e) const { return {summaryBytes.data() + e.summaryAt, e.summarySize}; }
    void setSummary(Element& e, std::string_view summary);
  };
  struct Saved {
    std::string key;
    int64_t id;
    Text text;
  };
  struct Op;
  struct Writer;
  struct Failure;

  RecordStore() = default;
  // The key's entry with a list's places in memory (read now if need be); null when the key is absent
  // or its list cannot be read now (reported).
  Entry* find(const std::string& key) const;
  bool load(const std::string& key, Entry& entry, std::string* error = nullptr) const;
  void install(Entry& entry, ListRows rows) const;
  static std::expected<ListRows, std::string> readRows(SqliteDb& db, const std::string& key);
  bool ensureList(const std::string& key, Entry& entry);
  static QFuture<void> refusedUnreadable(const std::string& key);
  void hold(bool open);
  QFuture<void> enqueue(Op op, bool counted = true);
  Op rewriteOp(const std::string& key) const;
  bool writePendingFor(const std::string& key);
  void takeFailures();
  void scheduleRetry();
  void retryNow();
  void savedAgain();
  void forgetSaved();

  std::filesystem::path file_;
  RecordStoreOptions options_;
  // Mutable: a list's places are read into memory on its first use, reads included.
  mutable std::unordered_map<std::string, Entry> entries_;
  std::unordered_set<std::string> keptAside_;
  std::unordered_set<std::string> notKeptAside_;  // could not be copied aside: told once, left as stored
  mutable std::vector<StoreProblem> problems_;
  mutable std::unordered_set<std::string> unreadableLists_;  // told once until they read again
  mutable int64_t nextElementId_ = 1;
  uint64_t writeCount_ = 0;

  // What failed and still has to reach the disk.
  std::set<std::string> dirty_;
  bool eraseDirty_ = false;
  std::vector<Op> pendingKeepAside_;
  std::chrono::milliseconds nextRetry_{0};

  std::unique_ptr<QObject> context_;  // queued calls from the writer and the retry timer
  std::unique_ptr<QTimer> retryTimer_;
  std::unique_ptr<Writer> writer_;
  std::unique_ptr<SqliteDb> reader_;  // the owner's own connection for reading element texts back
};

}  // namespace kelvora
