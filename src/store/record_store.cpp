#include "store/record_store.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>

#include "core/date_time.h"
#include "core/json.h"
#include "core/prefault.h"
#include "store/sqlite_db.h"
#include "store/stored_value.h"

Q_LOGGING_CATEGORY(lcStore, "kelvora.store")

namespace kelvora {

struct RecordStore::Op {
  enum class Kind { SetText, SetList, InsertElement, UpdateElement, DeleteElement, DeleteKey, EraseAll, KeepAside };
  Kind kind = Kind::SetText;
  std::string key;
  std::string text;   // value, or the reason of KeepAside
  std::string extra;  // KeepAside: the kept text
  Text element;       // InsertElement, UpdateElement: the element's text
  std::string summary;
  int64_t id = 0;
  double pos = 0;
  struct Item {
    Element slot;
    std::string summary;
    Text text;  // null: the element is on disk already and only its place is written
  };
  std::vector<Item> elements;  // SetList: the whole list, in order
  std::vector<std::shared_ptr<QPromise<void>>> promises;
  bool superseded = false;
};

// What one failed batch leaves to do: its keys are rewritten whole, its copies kept aside again.
struct RecordStore::Failure {
  std::vector<std::string> keys;
  bool erase = false;
  std::vector<Op> keepAsides;
  std::string message;
};

// Persists queued operations in order, one transaction per batch, on its own thread. A batch that
// fails is rolled back whole and the writer pauses until the store has queued the rewrites.
struct RecordStore::Writer {
  SqliteDb db;
  std::mutex dbMutex;  // one batch or one configure call at a time
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable persisted;
  std::deque<Op> queue;
  uint64_t enqueued = 0;  // operations handed over so far (coalesced ones count too)
  uint64_t done = 0;      // of those, the ones tried
  bool paused = false;    // a batch failed and its rewrite is not queued yet
  int held = 0;           // write groups open: what they queue waits to go in one batch
  bool failing = false;   // the last batch tried failed
  std::vector<Failure> failures;
  bool stopping = false;
  std::vector<std::string> busyKeys;  // keys of the batch being persisted ("" for an erase of all)
  std::vector<Saved> saved;           // element texts now on disk, for the owner to forget
  std::function<void()> onFailure;    // all called on the writer thread; they post to the owner
  std::function<void()> onSavedAgain;
  std::function<void()> onSaved;

  void run() {
    for (;;) {
      std::deque<Op> batch;
      uint64_t batchEnd;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || (!paused && held == 0 && !queue.empty()); });
        if (stopping && (paused || queue.empty())) return;
        batch.swap(queue);
        batchEnd = enqueued;
        for (const auto& op : batch) {
          if (op.kind != Op::Kind::KeepAside) busyKeys.push_back(op.kind == Op::Kind::EraseAll ? "" : op.key);
        }
      }
      std::optional<std::string> error;
      {
        std::lock_guard dbLock(dbMutex);
        error = persist(batch);
      }
      bool savedAgain = false;
      if (error) {
        qCWarning(lcStore) << "a write failed and is kept for a retry:" << error->c_str();
        Failure failure;
        failure.message = *error;
        for (auto& op : batch) {
          if (op.kind == Op::Kind::KeepAside) {
            Op again = op;
            again.promises.clear();
            failure.keepAsides.push_back(std::move(again));
          } else if (op.kind == Op::Kind::EraseAll) {
            failure.erase = true;
          } else {
            failure.keys.push_back(op.key);
          }
        }
        {
          // Recorded before any caller hears of the failure, so that a flush() it starts next
          // already finds it and retries.
          std::lock_guard lock(mutex);
          failures.push_back(std::move(failure));
          busyKeys.clear();
          paused = true;
          failing = true;
          done = batchEnd;
        }
        for (auto& op : batch) {
          for (auto& p : op.promises) {
            p->setException(std::make_exception_ptr(StoreWriteError(*error)));
            p->finish();
          }
        }
      } else {
        std::vector<Saved> texts;
        for (auto& op : batch) {
          if (op.kind == Op::Kind::InsertElement || op.kind == Op::Kind::UpdateElement) {
            texts.push_back({op.key, op.id, std::move(op.element)});
          } else if (op.kind == Op::Kind::SetList) {
            for (auto& item : op.elements) {
              if (item.text) texts.push_back({op.key, item.slot.id, std::move(item.text)});
            }
          }
        }
        for (auto& op : batch) {
          for (auto& p : op.promises) p->finish();
        }
        std::lock_guard lock(mutex);
        done = batchEnd;
        busyKeys.clear();
        savedAgain = std::exchange(failing, false);
        if (!texts.empty()) {
          if (saved.empty())
            saved = std::move(texts);
          else
            std::move(texts.begin(), texts.end(), std::back_inserter(saved));
        }
      }
      persisted.notify_all();
      if (error) {
        onFailure();
      } else {
        onSaved();
        if (savedAgain) onSavedAgain();
      }
    }
  }

  // Nothing of a batch is committed unless every statement of it did what it should.
  std::optional<std::string> persist(std::deque<Op>& batch) {
    SqliteTransaction tx(db);
    if (!tx.began()) return "cannot begin a write: " + db.lastError();
    auto setRecord = db.prepare("INSERT OR REPLACE INTO record(key, kind, value) VALUES (?, ?, ?)");
    auto dropRecord = db.prepare("DELETE FROM record WHERE key = ?");
    auto dropElements = db.prepare("DELETE FROM record_element WHERE key = ?");
    auto putElement =
        db.prepare("INSERT OR REPLACE INTO record_element(key, id, pos, value, summary) VALUES (?, ?, ?, ?, ?)");
    auto updateElement = db.prepare("UPDATE record_element SET value = ?, summary = ? WHERE key = ? AND id = ?");
    auto placeElement = db.prepare("UPDATE record_element SET pos = ?, summary = ? WHERE key = ? AND id = ?");
    auto storedIds = db.prepare("SELECT id FROM record_element WHERE key = ?");
    auto deleteElement = db.prepare("DELETE FROM record_element WHERE key = ? AND id = ?");
    auto keepAside = db.prepare(
        "INSERT INTO recovery(key, value, reason, kept_at) SELECT ?1, ?2, ?3, ?4 "
        "WHERE NOT EXISTS (SELECT 1 FROM recovery WHERE key = ?1 AND value = ?2)");
    for (const Op& op : batch) {
      bool ok = true;
      switch (op.kind) {
        case Op::Kind::SetText:
          ok = dropElements.bind(1, op.key).run() &&
               setRecord.bind(1, op.key).bind(2, int64_t{0}).bind(3, op.text).run();
          break;
        case Op::Kind::SetList: {
          ok = setRecord.bind(1, op.key).bind(2, int64_t{1}).bindNull(3).run();
          // Elements memory no longer holds go; the others are written or only placed.
          std::unordered_set<int64_t> kept;
          kept.reserve(op.elements.size());
          for (const auto& item : op.elements) kept.insert(item.slot.id);
          std::vector<int64_t> gone;
          storedIds.bind(1, op.key);
          int rc = SQLITE_DONE;
          while (ok && (rc = storedIds.step()) == SQLITE_ROW) {
            if (!kept.contains(storedIds.int64(0))) gone.push_back(storedIds.int64(0));
          }
          ok = ok && rc == SQLITE_DONE;
          storedIds.reset();
          for (int64_t id : gone) {
            if (!ok) break;
            ok = deleteElement.bind(1, op.key).bind(2, id).run();
          }
          for (const auto& item : op.elements) {
            if (!ok) break;
            if (item.text) {
              ok = putElement.bind(1, op.key)
                       .bind(2, item.slot.id)
                       .bind(3, item.slot.pos)
                       .bind(4, *item.text)
                       .bind(5, item.summary)
                       .run();
            } else {
              ok =
                  placeElement.bind(1, item.slot.pos).bind(2, item.summary).bind(3, op.key).bind(4, item.slot.id).run();
              // Only a file changed behind the terminal's back lacks an element memory places.
              if (ok && db.changes() == 0)
                qCWarning(lcStore) << "an element of" << op.key.c_str() << "is missing from the file";
            }
          }
          break;
        }
        case Op::Kind::InsertElement:
          ok = putElement.bind(1, op.key).bind(2, op.id).bind(3, op.pos).bind(4, *op.element).bind(5, op.summary).run();
          break;
        case Op::Kind::UpdateElement:
          ok = updateElement.bind(1, *op.element).bind(2, op.summary).bind(3, op.key).bind(4, op.id).run();
          // Memory holds an element the file does not: the key no longer mirrors memory.
          if (ok && db.changes() == 0) return "the stored element of " + op.key + " to replace is missing";
          break;
        case Op::Kind::DeleteElement:
          ok = deleteElement.bind(1, op.key).bind(2, op.id).run();
          break;
        case Op::Kind::DeleteKey:
          ok = dropElements.bind(1, op.key).run() && dropRecord.bind(1, op.key).run();
          break;
        case Op::Kind::EraseAll:
          ok = db.exec("DELETE FROM record_element; DELETE FROM record;");
          break;
        case Op::Kind::KeepAside:
          ok = keepAside.bind(1, op.key)
                   .bind(2, op.extra)
                   .bind(3, op.text)
                   .bind(4, toIsoLocal(std::chrono::system_clock::now()))
                   .run();
          break;
      }
      if (!ok) return "cannot write " + (op.key.empty() ? std::string("the store") : op.key) + ": " + db.lastError();
    }
    if (!tx.commit()) return "cannot commit a write: " + tx.error();
    return std::nullopt;
  }
};

namespace {

// Schema upgrades, one per version step; index i moves a file from version i to i + 1.
const char* const kMigrations[] = {
    "CREATE TABLE record(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value TEXT);"
    "CREATE TABLE record_element(key TEXT NOT NULL, id INTEGER NOT NULL, pos REAL NOT NULL, value TEXT NOT NULL,"
    "  PRIMARY KEY(key, id));"
    "CREATE INDEX record_element_order ON record_element(key, pos);"
    "CREATE TABLE recovery(id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT NOT NULL, value TEXT NOT NULL,"
    "  reason TEXT NOT NULL, kept_at TEXT NOT NULL);",
    // Elements carry a short summary; the index covers it so that opening reads no element text.
    "ALTER TABLE record_element ADD COLUMN summary TEXT;"
    "DROP INDEX record_element_order;"
    "CREATE INDEX record_element_order ON record_element(key, pos, id, summary);",
};
static_assert(std::size(kMigrations) == RecordStore::kSchemaVersion);

// Reads the texts of the given element ids of a key, calling `take(id, text)` until it returns false:
// one pass over the key when they are most of the list, else one lookup each. The last step's code.
template <class Take>
int readElementTexts(SqliteDb& db, const std::string& key, const std::vector<int64_t>& ids, std::size_t listSize,
                     Take take) {
  if (ids.empty()) return SQLITE_DONE;
  int rc = SQLITE_DONE;
  if (ids.size() * 8 >= listSize) {
    auto q = db.prepare("SELECT id, value FROM record_element WHERE key = ?");
    q.bind(1, key);
    while ((rc = q.step()) == SQLITE_ROW) {
      if (!take(q.int64(0), q.text(1))) return SQLITE_DONE;
    }
    return rc;
  }
  auto q = db.prepare("SELECT value FROM record_element WHERE key = ? AND id = ?");
  for (int64_t id : ids) {
    q.bind(1, key).bind(2, id);
    rc = q.step();
    if (rc == SQLITE_ROW) {
      take(id, q.text(0));
      rc = SQLITE_DONE;
    }
    q.reset();
    if (rc != SQLITE_DONE) break;
  }
  return rc;
}

std::string newerVersionError(int version) {
  return "the record store was written by a newer version of the terminal (schema " + std::to_string(version) + ")";
}

// The file's schema version; 0 for a file without the version table.
std::expected<int, std::string> schemaVersion(SqliteDb& db) {
  auto q = db.prepare("SELECT version FROM schema_version");
  if (!q.valid()) {
    auto table = db.prepare("SELECT 1 FROM sqlite_master WHERE name = 'schema_version'");
    const int rc = table.step();
    if (rc == SQLITE_DONE) return 0;
    return std::unexpected("cannot read the schema version: " + db.lastError());
  }
  const int rc = q.step();
  if (rc == SQLITE_ROW) return static_cast<int>(q.int64(0));
  if (rc == SQLITE_DONE) return 0;
  return std::unexpected("cannot read the schema version: " + db.lastError());
}

std::expected<void, std::string> upgradeSchema(SqliteDb& db) {
  if (!db.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)")) {
    return std::unexpected("cannot create the schema table: " + db.lastError());
  }
  auto current = schemaVersion(db);
  if (!current) return std::unexpected(current.error());
  int version = *current;
  if (version > RecordStore::kSchemaVersion) return std::unexpected(newerVersionError(version));
  while (version < RecordStore::kSchemaVersion) {
    SqliteTransaction tx(db);
    if (!db.exec(kMigrations[version]) || !db.exec("DELETE FROM schema_version") ||
        !db.prepare("INSERT INTO schema_version(version) VALUES (?)").bind(1, int64_t{version + 1}).run() ||
        !tx.commit()) {
      return std::unexpected("cannot upgrade the record store to schema " + std::to_string(version + 1) + ": " +
                             db.lastError());
    }
    ++version;
  }
  return {};
}

std::string joinList(const std::vector<std::string>& texts) {
  std::size_t size = 2;
  for (const auto& t : texts) size += t.size() + 1;
  std::string out;
  out.reserve(size);
  out.push_back('[');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out.push_back(',');
    out += texts[i];
  }
  out.push_back(']');
  return out;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  }
  return n;
}

bool isValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = utf8SequenceLength(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

// `text` as valid UTF-8, every byte that is not part of a well-formed sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view text, std::size_t& replaced) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t n = utf8SequenceLength(text);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++replaced;
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    }
  }
  return out;
}

// A value's text in a dump: as it is when it is JSON; otherwise (kept aside) as a JSON text, so that the
// dump stays JSON. Bytes that are not UTF-8 are replaced and counted in `replaced`.
void appendDumpValue(std::string& out, std::string_view value, std::size_t& replaced) {
  if (isValidUtf8(value) && parseJson(value)) {
    out += value;
  } else {
    appendJsonString(out, toValidUtf8(value, replaced));
  }
}

// Writes a dump member by member, so that a list of any length goes out an element at a time.
class DumpWriter {
 public:
  // Calls visit(text) for each element of a list in order; false when the list could not be read.
  using Elements = std::function<bool(const std::function<void(std::string_view)>& visit)>;

  DumpWriter(const RecordStore::DumpSink& write, std::vector<DumpNote>* notes) : write_(write), notes_(notes) {
    write_("{");
  }
  void finish() { write_("}"); }

  void value(std::string_view key, std::string_view text) {
    std::size_t replaced = 0;
    std::string out = head(key, replaced);
    appendDumpValue(out, text, replaced);
    write_(out);
    note(replaced);
  }

  // A list is written as one when every element is JSON (checked first, in a pass of its own), else as a
  // text, as a value that is not JSON is. False when its elements could not be read (nothing is written then
  // if the first pass failed).
  bool list(std::string_view key, const Elements& elements) {
    bool allJson = true;
    if (!elements([&](std::string_view text) { allJson = allJson && isValidUtf8(text) && parseJson(text); }))
      return false;
    std::size_t replaced = 0;
    write_(head(key, replaced) + (allJson ? "[" : "\"["));
    bool first = true;
    std::string piece;
    const bool read = elements([&](std::string_view text) {
      piece.clear();
      if (!first) piece += ",";
      first = false;
      if (allJson) {
        piece += text;
      } else {
        // The list's text as one JSON text: each element escaped in turn, without the quotes of its own.
        std::string escaped;
        appendJsonString(escaped, toValidUtf8(text, replaced));
        piece.append(escaped, 1, escaped.size() - 2);
      }
      write_(piece);
    });
    write_(allJson ? "]" : "]\"");
    note(replaced);
    return read;
  }

 private:
  std::string head(std::string_view key, std::size_t& replaced) {
    std::string out = members_++ == 0 ? "" : ",";
    validKey_ = toValidUtf8(key, replaced);
    appendJsonString(out, validKey_);
    out += ":";
    return out;
  }
  void note(std::size_t replaced) {
    if (replaced != 0 && notes_ != nullptr) notes_->push_back({validKey_, replaced});
  }

  const RecordStore::DumpSink& write_;
  std::vector<DumpNote>* notes_;
  std::size_t members_ = 0;
  std::string validKey_;
};

}  // namespace

std::expected<std::unique_ptr<RecordStore>, std::string> RecordStore::open(const std::filesystem::path& file,
                                                                           RecordStoreOptions options) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto db = SqliteDb::open(file.string());
  if (!db) return std::unexpected(db.error());
  db->setBusyWait(options.busyWait);
  // WAL with synchronous=FULL: a committed write is on disk before commit returns.
  if (!db->exec("PRAGMA journal_mode=WAL") || !db->exec("PRAGMA synchronous=FULL")) {
    return std::unexpected("cannot prepare " + file.string() + ": " + db->lastError());
  }
  if (auto up = upgradeSchema(*db); !up) return std::unexpected(up.error());

  std::unique_ptr<RecordStore> store(new RecordStore());
  store->file_ = file;
  store->options_ = options;
  {
    auto q = db->prepare("SELECT key, kind, value FROM record");
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      Entry e;
      e.isList = q.int64(1) == 1;
      if (!e.isList) e.text = std::string(q.text(2));
      store->entries_.emplace(std::string(q.text(0)), std::move(e));
    }
    if (rc != SQLITE_DONE) return std::unexpected("cannot read " + file.string() + ": " + db->lastError());
  }
  for (auto& [key, entry] : store->entries_) entry.loaded = !entry.isList;

  auto reader = SqliteDb::open(file.string(), SqliteDb::Mode::ReadOnly);
  if (!reader) return std::unexpected(reader.error());
  reader->setBusyWait(options.busyWait);
  store->reader_ = std::make_unique<SqliteDb>(std::move(*reader));

  RecordStore* s = store.get();
  s->context_ = std::make_unique<QObject>();
  s->retryTimer_ = std::make_unique<QTimer>();
  s->retryTimer_->setSingleShot(true);
  QObject::connect(s->retryTimer_.get(), &QTimer::timeout, s->context_.get(), [s] { s->retryNow(); });
  s->writer_ = std::make_unique<Writer>();
  s->writer_->db = std::move(*db);
  s->writer_->onFailure = [s] {
    QMetaObject::invokeMethod(
        s->context_.get(), [s] { s->takeFailures(); }, Qt::QueuedConnection);
  };
  s->writer_->onSaved = [s] {
    QMetaObject::invokeMethod(
        s->context_.get(), [s] { s->forgetSaved(); }, Qt::QueuedConnection);
  };
  s->writer_->onSavedAgain = [s] {
    QMetaObject::invokeMethod(
        s->context_.get(), [s] { s->savedAgain(); }, Qt::QueuedConnection);
  };
  s->writer_->thread = std::thread([w = s->writer_.get()] { w->run(); });
  return store;
}

RecordStore::~RecordStore() {
  if (writer_) {
    {
      std::lock_guard lock(writer_->mutex);
      writer_->stopping = true;
    }
    writer_->wake.notify_all();
    writer_->thread.join();
  }
  // Only now: the writer posts to this context until it has stopped.
  retryTimer_.reset();
  context_.reset();
}

std::expected<std::string, std::string> RecordStore::dumpFile(const std::filesystem::path& file,
                                                              std::vector<DumpNote>* notes) {
  std::string out;
  if (auto error = dumpFileTo(
          file, [&out](std::string_view piece) { out += piece; }, notes)) {
    return std::unexpected(std::move(*error));
  }
  return out;
}

std::optional<std::string> RecordStore::dumpFileTo(const std::filesystem::path& file, const DumpSink& write,
                                                   std::vector<DumpNote>* notes) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    write("{}");
    return std::nullopt;
  }
  auto db = SqliteDb::open(file.string(), SqliteDb::Mode::ReadOnly);
  if (!db) return db.error();
  db->setBusyWait(std::chrono::milliseconds(5000));
  const auto failed = [&] { return "cannot read " + file.string() + ": " + db->lastError(); };
  // One read transaction: the dump is one consistent state even while a terminal writes.
  if (!db->exec("BEGIN")) return failed();
  auto version = schemaVersion(*db);
  if (!version) return version.error();
  if (*version > kSchemaVersion) return newerVersionError(*version);
  if (*version == 0) {  // nothing was ever stored in it
    write("{}");
    return std::nullopt;
  }

  struct Dumped {
    bool isList = false;
    std::string text;
  };
  std::map<std::string, Dumped> entries;
  {
    auto q = db->prepare("SELECT key, kind, value FROM record");
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      Dumped e;
      e.isList = q.int64(1) == 1;
      if (!e.isList) e.text = std::string(q.text(2));
      entries.emplace(std::string(q.text(0)), std::move(e));
    }
    if (rc != SQLITE_DONE) return failed();
  }
  // A list's texts are read back from the file as they are written out: a year of orders is gigabytes.
  auto elements = db->prepare("SELECT value FROM record_element WHERE key = ? ORDER BY pos, id");
  if (!elements.valid()) return failed();
  DumpWriter dump(write, notes);
  for (const auto& [key, entry] : entries) {
    if (!entry.isList) {
      dump.value(key, entry.text);
      continue;
    }
    const bool read = dump.list(key, [&](const std::function<void(std::string_view)>& visit) {
      elements.reset();
      elements.bind(1, key);
      int rc;
      while ((rc = elements.step()) == SQLITE_ROW) visit(elements.text(0));
      return rc == SQLITE_DONE;
    });
    if (!read) return failed();
  }
  dump.finish();
  return std::nullopt;
}

std::expected<RecordStore::ListRows, std::string> RecordStore::readRows(SqliteDb& db, const std::string& key) {
  const auto failed = [&](const std::string& why) {
    return std::unexpected("cannot read the stored list " + key + ": " + why);
  };
  ListRows rows;
  {
    // The table is made at its size at once (counted on the index): grown element by element, a year
    // of orders would be copied and its fresh memory touched twice over.
    auto q = db.prepare("SELECT COUNT(*) FROM record_element WHERE key = ?");
    if (!q.valid()) return failed(db.lastError());
    q.bind(1, key);
    if (q.step() != SQLITE_ROW) return failed(db.lastError());
    const auto count = static_cast<std::size_t>(q.int64(0));
    rows.slots_.reserve(count);
    prefault(rows.slots_.data(), count * sizeof(Element));
  }
  // Served by the covering index: no element text is read.
  auto q = db.prepare("SELECT id, pos, summary FROM record_element WHERE key = ? ORDER BY pos, id");
  if (!q.valid()) return failed(db.lastError());
  q.bind(1, key);
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) {
    const int64_t id = q.int64(0);
    const std::string_view summary = q.text(2);
    if (rows.summaryBytes_.empty() && !summary.empty()) {
      // Room for every summary as long as the first one, and some.
      const std::size_t room = rows.slots_.capacity() * (summary.size() + 8);
      rows.summaryBytes_.reserve(room);
      prefault(rows.summaryBytes_.data(), room);
    }
    rows.slots_.push_back({id, q.real(1), rows.summaryBytes_.size(), summary.size()});
    rows.summaryBytes_.append(summary);
    rows.maxId_ = std::max(rows.maxId_, id);
  }
  if (rc != SQLITE_DONE) return failed(db.lastError());
  return rows;
}

void RecordStore::install(Entry& e, ListRows rows) const {
  e.slots = std::move(rows.slots_);
  e.summaryBytes = std::move(rows.summaryBytes_);
  e.summaryGarbage = 0;
  e.loaded = true;
  // Element ids only have to be unique within their list: each list raises the next one as it loads.
  nextElementId_ = std::max(nextElementId_, rows.maxId_ + 1);
}

bool RecordStore::load(const std::string& key, Entry& e, std::string* error) const {
  if (e.loaded) return true;
  auto rows = readRows(*reader_, key);
  if (!rows) {
    qCWarning(lcStore) << rows.error().c_str();
    if (error != nullptr) *error = rows.error();
    if (unreadableLists_.insert(key).second) {
      problems_.push_back({key, rows.error() + "; it is left unchanged in the file, and changes to it are refused "
                                               "until it can be read"});
    }
    return false;
  }
  unreadableLists_.erase(key);
  install(e, std::move(*rows));
  return true;
}

RecordStore::Entry* RecordStore::find(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !load(key, it->second)) return nullptr;
  return &it->second;
}

std::optional<RecordStore::DetachedList> RecordStore::detachedList(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.isList || it->second.loaded) return std::nullopt;
  DetachedList read;
  read.file_ = file_;
  read.key_ = key;
  read.busyWait_ = options_.busyWait;
  return read;
}

bool RecordStore::adoptList(const std::string& key, ListRows rows) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.isList || it->second.loaded) return false;
  unreadableLists_.erase(key);
  install(it->second, std::move(rows));
  return true;
}

std::expected<RecordStore::ListRows, std::string> RecordStore::DetachedList::run(
    const std::function<bool(std::size_t index, std::string_view summary)>& wanted) const {
  const auto failed = [&](const std::string& why) {
    return std::unexpected("cannot read the stored list " + key_ + " from " + file_.string() + ": " + why);
  };
  auto db = SqliteDb::open(file_.string(), SqliteDb::Mode::ReadOnly);
  if (!db) return failed(db.error());
  db->setBusyWait(busyWait_);
  // One read transaction: the places and the texts come from the same state of the file.
  if (!db->exec("BEGIN")) return failed(db->lastError());
  auto rows = readRows(*db, key_);
  if (!rows) return std::unexpected(rows.error());
  std::unordered_map<int64_t, std::size_t> indexOf;
  std::vector<int64_t> ids;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    if (!wanted(i, rows->summary(i))) continue;
    indexOf.emplace(rows->slots_[i].id, i);
    ids.push_back(rows->slots_[i].id);
  }
  const int rc = readElementTexts(*db, key_, ids, rows->size(), [&](int64_t id, std::string_view text) {
    if (auto w = indexOf.find(id); w != indexOf.end()) {
      rows->texts_.emplace_back(w->second, std::string(text));
      indexOf.erase(w);
    }
    return !indexOf.empty();
  });
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failed(db->lastError());
  if (!indexOf.empty()) return failed(std::to_string(indexOf.size()) + " element(s) missing from the file");
  std::sort(rows->texts_.begin(), rows->texts_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return rows;
}

std::optional<std::string> RecordStore::read(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (!it->second.isList) return it->second.text;
  auto texts = elements(key);
  if (!texts) {
    qCWarning(lcStore) << texts.error().c_str();
    return std::nullopt;
  }
  return joinList(*texts);
}

bool RecordStore::contains(const std::string& key) const {
  return entries_.contains(key);
}

std::vector<std::string> RecordStore::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : entries_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

bool RecordStore::holdsList(const std::string& key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.isList;
}

std::size_t RecordStore::elementCount(const std::string& key) const {
  const Entry* e = find(key);
  return (e != nullptr && e->isList) ? e->slots.size() : 0;
}

namespace {

// A list's summary buffer is written anew once its old bytes outweigh the live ones, so that the work
// stays in proportion to the changes.
template <class Entry>
void tidySummaries(Entry& e) {
  if (e.summaryGarbage <= 4096 || e.summaryGarbage * 2 <= e.summaryBytes.size()) return;
  std::string tidy;
  tidy.reserve(e.summaryBytes.size() - e.summaryGarbage);
  for (auto& slot : e.slots) {
    const std::size_t at = tidy.size();
    tidy.append(e.summaryOf(slot));
    slot.summaryAt = at;
  }
  e.summaryBytes = std::move(tidy);
  e.summaryGarbage = 0;
}

}  // namespace

std::string_view RecordStore::elementSummary(const std::string& key, std::size_t index) const {
  const Entry* e = find(key);
  if (e == nullptr || !e->isList || index >= e->slots.size()) return {};
  return e->summaryOf(e->slots[index]);
}

void RecordStore::Entry::setSummary(Element& e, std::string_view summary) {
  if (summary.size() <= e.summarySize) {
    summaryGarbage += e.summarySize - summary.size();
    summaryBytes.replace(e.summaryAt, summary.size(), summary);
    e.summarySize = summary.size();
    return;
  }
  summaryGarbage += e.summarySize;
  e.summaryAt = summaryBytes.size();
  e.summarySize = summary.size();
  summaryBytes.append(summary);
  tidySummaries(*this);
}

std::expected<std::vector<std::string>, std::string> RecordStore::elements(const std::string& key) const {
  // Counted inside, after the places are read: a count taken now is 0 for a list that cannot be read yet.
  return elements(key, 0, SIZE_MAX);
}

std::expected<std::vector<std::string>, std::string> RecordStore::elements(const std::string& key, std::size_t first,
                                                                           std::size_t last) const {
  // The places first: a list the file cannot give now must fail here, not count as empty (its count is 0
  // then) and read as an empty list if the next attempt works.
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.isList) return std::unexpected(key + " is not a stored list");
  if (std::string error; !load(key, it->second, &error)) return std::unexpected(error);
  last = std::min(last, it->second.slots.size());
  std::vector<std::size_t> indices;
  for (std::size_t i = first; i < last; ++i) indices.push_back(i);
  return elementsAt(key, indices);
}

std::expected<std::vector<std::string>, std::string> RecordStore::elementsAt(
    const std::string& key, std::span<const std::size_t> indices) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.isList) return std::unexpected(key + " is not a stored list");
  if (std::string error; !load(key, it->second, &error)) return std::unexpected(error);
  const Entry& e = it->second;
  const auto failed = [&](const std::string& why) {
    return std::unexpected("cannot read the stored elements of " + key + " from " + file_.string() + ": " + why);
  };
  std::vector<std::string> out(indices.size());
  std::unordered_map<int64_t, std::vector<std::size_t>> wanted;  // element id -> places in `out`
  for (std::size_t k = 0; k < indices.size(); ++k) {
    if (indices[k] >= e.slots.size()) return failed("no element " + std::to_string(indices[k]));
    const int64_t id = e.slots[indices[k]].id;
    if (auto u = e.unsaved.find(id); u != e.unsaved.end())
      out[k] = *u->second;
    else
      wanted[id].push_back(k);
  }
  if (wanted.empty()) return out;
  std::vector<int64_t> ids;
  ids.reserve(wanted.size());
  for (const auto& [id, places] : wanted) ids.push_back(id);
  const int rc = readElementTexts(*reader_, key, ids, e.slots.size(), [&](int64_t id, std::string_view text) {
    if (auto w = wanted.find(id); w != wanted.end()) {
      for (std::size_t k : w->second) out[k] = std::string(text);
      wanted.erase(w);
    }
    return !wanted.empty();
  });
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failed(reader_->lastError());
  if (!wanted.empty()) return failed(std::to_string(wanted.size()) + " element(s) missing from the file");
  return out;
}

// Whether a write that touches the key's stored elements waits, is under way, or failed.
bool RecordStore::writePendingFor(const std::string& key) {
  takeFailures();
  if (eraseDirty_ || dirty_.contains(key)) return true;
  std::lock_guard lock(writer_->mutex);
  for (const auto& op : writer_->queue) {
    if (op.kind == Op::Kind::EraseAll || (op.kind != Op::Kind::KeepAside && op.key == key)) return true;
  }
  return std::ranges::any_of(writer_->busyKeys, [&](const std::string& k) { return k.empty() || k == key; });
}

std::optional<RecordStore::DetachedRead> RecordStore::detachedElements(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.isList || !it->second.unsaved.empty() || writePendingFor(key))
    return std::nullopt;
  DetachedRead read;
  read.file_ = file_;
  read.key_ = key;
  read.busyWait_ = options_.busyWait;
  return read;
}

std::expected<std::vector<std::string>, std::string> RecordStore::DetachedRead::run() const {
  const auto failed = [&](const std::string& why) {
    return std::unexpected("cannot read the stored elements of " + key_ + " from " + file_.string() + ": " + why);
  };
  auto db = SqliteDb::open(file_.string(), SqliteDb::Mode::ReadOnly);
  if (!db) return failed(db.error());
  db->setBusyWait(busyWait_);
  auto q = db->prepare("SELECT value FROM record_element WHERE key = ? ORDER BY pos, id");
  if (!q.valid()) return failed(db->lastError());
  q.bind(1, key_);
  std::vector<std::string> out;
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) out.emplace_back(q.text(0));
  if (rc != SQLITE_DONE) return failed(db->lastError());
  return out;
}

void RecordStore::forgetSaved() {
  std::vector<Saved> saved;
  {
    std::lock_guard lock(writer_->mutex);
    saved.swap(writer_->saved);
  }
  for (auto& s : saved) {
    auto it = entries_.find(s.key);
    if (it == entries_.end() || !it->second.isList) continue;
    auto u = it->second.unsaved.find(s.id);
    // A newer text of the same element is still on its way.
    if (u != it->second.unsaved.end() && u->second == s.text) it->second.unsaved.erase(u);
  }
}

QFuture<void> RecordStore::enqueue(Op op, bool counted) {
  if (counted && op.kind != Op::Kind::KeepAside && op.kind != Op::Kind::EraseAll) ++writeCount_;
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  op.promises.push_back(std::move(promise));
  {
    std::lock_guard lock(writer_->mutex);
    auto& q = writer_->queue;
    ++writer_->enqueued;
    // Latest value per key: a whole-value write supersedes what is still queued for its key.
    if (op.kind == Op::Kind::SetText || op.kind == Op::Kind::SetList || op.kind == Op::Kind::DeleteKey) {
      for (auto it = q.rbegin(); it != q.rend(); ++it) {
        if (it->kind == Op::Kind::EraseAll) break;
        if (it->key == op.key && it->kind != Op::Kind::KeepAside) {
          op.promises.insert(op.promises.end(), it->promises.begin(), it->promises.end());
          it->promises.clear();
          it->superseded = true;
        }
      }
      std::erase_if(q, [](const Op& o) { return o.superseded; });
    } else if (op.kind == Op::Kind::UpdateElement) {
      // A later replacement of the same element only changes the text still waiting to be written.
      for (auto it = q.rbegin(); it != q.rend(); ++it) {
        if (it->kind == Op::Kind::EraseAll) break;
        if (it->key != op.key) continue;
        if (it->kind == Op::Kind::SetText || it->kind == Op::Kind::SetList || it->kind == Op::Kind::DeleteKey) break;
        if ((it->kind == Op::Kind::UpdateElement || it->kind == Op::Kind::InsertElement) && it->id == op.id) {
          it->element = std::move(op.element);
          it->summary = std::move(op.summary);
          it->promises.insert(it->promises.end(), op.promises.begin(), op.promises.end());
          writer_->wake.notify_one();
          return future;
        }
      }
    }
    q.push_back(std::move(op));
  }
  writer_->wake.notify_one();
  return future;
}

// A list whose places cannot be read now is not replaced: its elements on disk are kept for a later
// read rather than overwritten by what memory does not hold.
QFuture<void> RecordStore::refusedUnreadable(const std::string& key) {
  return QtFuture::makeExceptionalFuture(std::make_exception_ptr(
      StoreWriteError("the stored list " + key + " cannot be read now, so it is not overwritten")));
}

QFuture<void> RecordStore::write(const std::string& key, std::string text) {
  if (auto it = entries_.find(key); it != entries_.end() && !load(key, it->second)) return refusedUnreadable(key);
  Entry& e = entries_[key];
  e.isList = false;
  e.slots.clear();
  e.summaryBytes.clear();
  e.summaryGarbage = 0;
  e.unsaved.clear();
  e.text = text;
  Op op;
  op.kind = Op::Kind::SetText;
  op.key = key;
  op.text = std::move(text);
  return enqueue(std::move(op));
}

QFuture<void> RecordStore::writeList(const std::string& key, std::vector<std::string> elements,
                                     std::vector<std::string> summaries) {
  if (auto it = entries_.find(key); it != entries_.end() && !load(key, it->second)) return refusedUnreadable(key);
  Entry& e = entries_[key];
  e.isList = true;
  e.text.clear();
  e.slots.clear();
  e.summaryBytes.clear();
  e.summaryGarbage = 0;
  e.unsaved.clear();
  summaries.resize(elements.size());
  e.slots.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    e.slots.push_back({nextElementId_++, static_cast<double>(i + 1), e.summaryBytes.size(), summaries[i].size()});
    e.summaryBytes += summaries[i];
    e.unsaved.emplace(e.slots.back().id, std::make_shared<const std::string>(std::move(elements[i])));
  }
  return enqueue(rewriteOp(key));
}

bool RecordStore::ensureList(const std::string& key, Entry& entry) {
  if (entry.isList) return true;
  // A list written as one text (the first-start "[]", a restored backup) becomes per element.
  auto parsed = parseJson(entry.text, key);
  if (!parsed || !parsed->is_array()) return false;
  std::vector<std::string> texts;
  for (const auto& v : parsed->get_array()) texts.push_back(toJsonText(v));
  writeList(key, std::move(texts));
  return true;
}

std::optional<QFuture<void>> RecordStore::insertElement(const std::string& key, std::size_t index, std::string text,
                                                        std::string summary) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !load(key, it->second) || !ensureList(key, it->second)) return std::nullopt;
  Entry& e = it->second;
  if (index > e.slots.size()) index = e.slots.size();
  double pos;
  if (e.slots.empty())
    pos = 1;
  else if (index == e.slots.size())
    pos = e.slots.back().pos + 1;
  else if (index == 0)
    pos = e.slots.front().pos - 1;
  else
    pos = (e.slots[index - 1].pos + e.slots[index].pos) / 2;
  const bool exhausted =
      index > 0 && index < e.slots.size() && (pos <= e.slots[index - 1].pos || pos >= e.slots[index].pos);
  const int64_t id = nextElementId_++;
  e.slots.insert(e.slots.begin() + static_cast<std::ptrdiff_t>(index),
                 {id, pos, e.summaryBytes.size(), summary.size()});
  e.summaryBytes += summary;
  auto shared = std::make_shared<const std::string>(std::move(text));
  e.unsaved[id] = shared;
  if (exhausted) {
    // No room left between two positions: renumber the whole list once.
    for (std::size_t i = 0; i < e.slots.size(); ++i) e.slots[i].pos = static_cast<double>(i + 1);
    return enqueue(rewriteOp(key));
  }
  Op op;
  op.kind = Op::Kind::InsertElement;
  op.key = key;
  op.id = id;
  op.pos = pos;
  op.element = std::move(shared);
  op.summary = std::move(summary);
  return enqueue(std::move(op));
}

std::optional<QFuture<void>> RecordStore::replaceElement(const std::string& key, std::size_t index, std::string text,
                                                         std::string summary) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !load(key, it->second) || !ensureList(key, it->second)) return std::nullopt;
  Entry& e = it->second;
  if (index >= e.slots.size()) return std::nullopt;
  auto shared = std::make_shared<const std::string>(std::move(text));
  e.unsaved[e.slots[index].id] = shared;
  e.setSummary(e.slots[index], summary);
  Op op;
  op.kind = Op::Kind::UpdateElement;
  op.key = key;
  op.id = e.slots[index].id;
  op.element = std::move(shared);
  op.summary = std::move(summary);
  return enqueue(std::move(op));
}

std::optional<QFuture<void>> RecordStore::removeElement(const std::string& key, std::size_t index) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !load(key, it->second) || !ensureList(key, it->second)) return std::nullopt;
  Entry& e = it->second;
  if (index >= e.slots.size()) return std::nullopt;
  Op op;
  op.kind = Op::Kind::DeleteElement;
  op.key = key;
  op.id = e.slots[index].id;
  e.unsaved.erase(op.id);
  e.summaryGarbage += e.slots[index].summarySize;
  e.slots.erase(e.slots.begin() + static_cast<std::ptrdiff_t>(index));
  tidySummaries(e);
  return enqueue(std::move(op));
}

QFuture<void> RecordStore::erase(const std::vector<std::string>& keep) {
  if (keep.empty()) {
    entries_.clear();
    Op op;
    op.kind = Op::Kind::EraseAll;
    return enqueue(std::move(op));
  }
  std::vector<std::string> gone;
  for (const auto& [key, entry] : entries_) {
    if (std::ranges::find(keep, key) == keep.end()) gone.push_back(key);
  }
  if (gone.empty()) return QtFuture::makeReadyFuture();
  // One group: every key goes in the same transaction, so the last one's outcome is that of all of them.
  WriteGroup together(*this);
  QFuture<void> last;
  for (const auto& key : gone) {
    entries_.erase(key);
    last = enqueue(rewriteOp(key));
  }
  return last;
}

bool RecordStore::keepAside(const std::string& key, const std::string& reason) {
  if (keptAside_.contains(key)) return true;
  auto text = read(key);
  if (!text && contains(key)) {
    // A list whose places could not be read was told of already.
    if (notKeptAside_.insert(key).second && !unreadableLists_.contains(key)) {
      reportProblem(key, reason + "; it cannot be read from the file now either, so it is left there as it is");
    }
    return false;
  }
  keepAside(key, reason, std::move(text).value_or(""));
  return true;
}

void RecordStore::keepAside(const std::string& key, const std::string& reason, std::string text) {
  if (keptAside_.contains(key)) return;
  keptAside_.insert(key);
  problems_.push_back({key, reason});
  qCWarning(lcStore) << "the stored value of" << key.c_str() << "cannot be read and is kept aside:" << reason.c_str();
  Op op;
  op.kind = Op::Kind::KeepAside;
  op.key = key;
  op.text = reason;
  op.extra = std::move(text);
  enqueue(std::move(op));
}

void RecordStore::reportProblem(const std::string& key, const std::string& reason) const {
  qCWarning(lcStore) << (key + ": " + reason).c_str();
  problems_.push_back({key, reason});
}

bool RecordStore::isKeptAside(const std::string& key) const {
  return keptAside_.contains(key);
}

RecordStore::Op RecordStore::rewriteOp(const std::string& key) const {
  Op op;
  op.key = key;
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    op.kind = Op::Kind::DeleteKey;
  } else if (!it->second.isList) {
    op.kind = Op::Kind::SetText;
    op.text = it->second.text;
  } else {
    // The elements keep their ids, so that later per-element writes find them; the texts already
    // on disk stay there and are only placed.
    const Entry& e = it->second;
    op.kind = Op::Kind::SetList;
    op.elements.reserve(e.slots.size());
    for (std::size_t i = 0; i < e.slots.size(); ++i) {
      auto u = e.unsaved.find(e.slots[i].id);
      op.elements.push_back(
          {e.slots[i], std::string(e.summaryOf(e.slots[i])), u != e.unsaved.end() ? u->second : nullptr});
    }
  }
  return op;
}

void RecordStore::takeFailures() {
  std::vector<Failure> failures;
  {
    std::lock_guard lock(writer_->mutex);
    failures.swap(writer_->failures);
  }
  if (failures.empty()) return;
  for (auto& f : failures) {
    dirty_.insert(f.keys.begin(), f.keys.end());
    eraseDirty_ |= f.erase;
    for (auto& op : f.keepAsides) pendingKeepAside_.push_back(std::move(op));
  }
  const std::string folder = file_.has_parent_path() ? file_.parent_path().string() : std::string(".");
  health.set({false, "Changes are not being saved in the data folder " + folder + " (" + failures.back().message +
                         "). The terminal keeps them and saves them as soon as it can; do not switch it off "
                         "until they are saved."});
  scheduleRetry();
}

void RecordStore::scheduleRetry() {
  nextRetry_ = nextRetry_.count() == 0 ? options_.firstRetry : std::min(nextRetry_ * 2, options_.longestRetry);
  retryTimer_->start(nextRetry_);
}

void RecordStore::retryNow() {
  takeFailures();
  retryTimer_->stop();
  if (eraseDirty_) {
    Op op;
    op.kind = Op::Kind::EraseAll;
    enqueue(std::move(op), false);
    for (const auto& [key, entry] : entries_) {
      if (entry.loaded) enqueue(rewriteOp(key), false);
    }
  } else {
    for (const auto& key : dirty_) enqueue(rewriteOp(key), false);
  }
  for (auto& op : pendingKeepAside_) enqueue(std::move(op), false);
  dirty_.clear();
  eraseDirty_ = false;
  pendingKeepAside_.clear();
  {
    std::lock_guard lock(writer_->mutex);
    writer_->paused = false;
  }
  writer_->wake.notify_one();
}

void RecordStore::savedAgain() {
  takeFailures();
  bool failing;
  {
    std::lock_guard lock(writer_->mutex);
    failing = writer_->paused || writer_->failing;
  }
  if (failing || !dirty_.empty() || eraseDirty_ || !pendingKeepAside_.empty()) return;
  nextRetry_ = std::chrono::milliseconds(0);
  health.set({});
}

RecordStore::WriteGroup::WriteGroup(RecordStore& store) : store_(store) {
  store_.hold(true);
}

RecordStore::WriteGroup::~WriteGroup() {
  store_.hold(false);
}

void RecordStore::hold(bool open) {
  {
    std::lock_guard lock(writer_->mutex);
    writer_->held = open ? writer_->held + 1 : std::max(0, writer_->held - 1);
    if (writer_->held > 0) return;
  }
  writer_->wake.notify_one();
}

bool RecordStore::flush() {
  {
    // What an open group holds is written too: waiting for it here would wait for ever.
    std::lock_guard lock(writer_->mutex);
    writer_->held = 0;
  }
  writer_->wake.notify_one();
  takeFailures();
  bool paused;
  {
    std::lock_guard lock(writer_->mutex);
    paused = writer_->paused;
  }
  if (paused) retryNow();
  {
    std::unique_lock lock(writer_->mutex);
    const uint64_t target = writer_->enqueued;
    writer_->persisted.wait(lock, [&] { return writer_->done >= target || writer_->paused; });
  }
  forgetSaved();
  savedAgain();
  return health.get().saving;
}

std::string RecordStore::dumpJson(std::vector<DumpNote>* notes) const {
  std::string out;
  const DumpSink write = [&out](std::string_view piece) { out += piece; };
  DumpWriter dump(write, notes);
  for (const auto& key : keys()) {
    if (!holdsList(key)) {
      dump.value(key, read(key).value_or("null"));
      continue;
    }
    auto texts = elements(key);
    if (!texts) {
      qCWarning(lcStore) << texts.error().c_str();
      dump.value(key, "null");
      continue;
    }
    dump.list(key, [&texts](const std::function<void(std::string_view)>& visit) {
      for (const auto& text : *texts) visit(text);
      return true;
    });
  }
  dump.finish();
  return out;
}

void RecordStore::configureWriter(const std::function<void(SqliteDb&)>& configure) {
  std::lock_guard dbLock(writer_->dbMutex);
  configure(writer_->db);
}

void refusedWrite(const std::string& key) {
  qCWarning(lcStore)
      << "A change of" << QString::fromStdString(key)
      << "holds a number out of range (NaN or infinity) and was not stored; the last stored value is kept.";
}

}  // namespace kelvora
