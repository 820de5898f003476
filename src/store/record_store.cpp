#include "store/record_store.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QFuture>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "core/date_time.h"
#include "core/json.h"
#include "store/sqlite_db.h"

Q_LOGGING_CATEGORY(lcStore, "kelvora.store")

namespace kelvora {

struct RecordStore::Op {
  enum class Kind { SetText, SetList, InsertElement, UpdateElement, DeleteElement, EraseAll, KeepAside };
  Kind kind = Kind::SetText;
  std::string key;
  std::string text;  // value, element text, or the reason of KeepAside
  std::string extra; // KeepAside: the kept text
  int64_t id = 0;
  double pos = 0;
  std::vector<std::pair<Element, std::string>> elements;
  std::vector<std::shared_ptr<QPromise<void>>> promises;
  bool superseded = false;
};

// Persists queued operations in order, one transaction per batch, on its own thread.
struct RecordStore::Writer {
  SqliteDb db;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable persisted;
  std::deque<Op> queue;
  uint64_t enqueued = 0;  // operations handed over so far (coalesced ones count too)
  uint64_t done = 0;      // of those, the ones on disk
  bool stopping = false;

  void run() {
    for (;;) {
      std::deque<Op> batch;
      uint64_t batchEnd;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty() && stopping) return;
        batch.swap(queue);
        batchEnd = enqueued;
      }
      persist(batch);
      for (auto& op : batch) {
        for (auto& p : op.promises) p->finish();
      }
      {
        std::lock_guard lock(mutex);
        done = batchEnd;
      }
      persisted.notify_all();
    }
  }

  void persist(std::deque<Op>& batch) {
    SqliteTransaction tx(db);
    if (!tx.began()) {
      qCWarning(lcStore) << "cannot begin a write:" << db.lastError().c_str();
      return;
    }
    auto setRecord = db.prepare("INSERT OR REPLACE INTO record(key, kind, value) VALUES (?, ?, ?)");
    auto dropElements = db.prepare("DELETE FROM record_element WHERE key = ?");
    auto putElement = db.prepare("INSERT OR REPLACE INTO record_element(key, id, pos, value) VALUES (?, ?, ?, ?)");
    auto updateElement = db.prepare("UPDATE record_element SET value = ? WHERE key = ? AND id = ?");
    auto deleteElement = db.prepare("DELETE FROM record_element WHERE key = ? AND id = ?");
    auto keepAside = db.prepare(
        "INSERT INTO recovery(key, value, reason, kept_at) SELECT ?1, ?2, ?3, ?4 "
        "WHERE NOT EXISTS (SELECT 1 FROM recovery WHERE key = ?1 AND value = ?2)");
    bool ok = true;
    for (const Op& op : batch) {
      switch (op.kind) {
        case Op::Kind::SetText:
          ok &= dropElements.bind(1, op.key).run();
          ok &= setRecord.bind(1, op.key).bind(2, int64_t{0}).bind(3, op.text).run();
          break;
        case Op::Kind::SetList:
          ok &= dropElements.bind(1, op.key).run();
          ok &= setRecord.bind(1, op.key).bind(2, int64_t{1}).bindNull(3).run();
          for (const auto& [slot, text] : op.elements) {
            ok &= putElement.bind(1, op.key).bind(2, slot.id).bind(3, slot.pos).bind(4, text).run();
          }
          break;
        case Op::Kind::InsertElement:
          ok &= putElement.bind(1, op.key).bind(2, op.id).bind(3, op.pos).bind(4, op.text).run();
          break;
        case Op::Kind::UpdateElement:
          ok &= updateElement.bind(1, op.text).bind(2, op.key).bind(3, op.id).run();
          break;
        case Op::Kind::DeleteElement:
          ok &= deleteElement.bind(1, op.key).bind(2, op.id).run();
          break;
        case Op::Kind::EraseAll:
          ok &= db.exec("DELETE FROM record_element; DELETE FROM record;");
          break;
        case Op::Kind::KeepAside:
          ok &= keepAside.bind(1, op.key).bind(2, op.extra).bind(3, op.text).bind(4, toIsoLocal(std::chrono::system_clock::now())).run();
          break;
      }
    }
    if (!ok) qCWarning(lcStore) << "a write failed:" << db.lastError().c_str();
    if (!tx.commit()) qCWarning(lcStore) << "cannot commit a write:" << db.lastError().c_str();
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
};
static_assert(std::size(kMigrations) == RecordStore::kSchemaVersion);

std::expected<void, std::string> upgradeSchema(SqliteDb& db) {
  if (!db.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)")) {
    return std::unexpected("cannot create the schema table: " + db.lastError());
  }
  int version = 0;
  {
    auto q = db.prepare("SELECT version FROM schema_version");
    if (q.step() == SQLITE_ROW) version = static_cast<int>(q.int64(0));
  }
  if (version > RecordStore::kSchemaVersion) {
    return std::unexpected("the record store was written by a newer version of the terminal (schema " +
                           std::to_string(version) + ")");
  }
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

}  // namespace

std::expected<std::unique_ptr<RecordStore>, std::string> RecordStore::open(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto db = SqliteDb::open(file.string());
  if (!db) return std::unexpected(db.error());
  // WAL with synchronous=FULL: a committed write is on disk before commit returns.
  if (!db->exec("PRAGMA journal_mode=WAL") || !db->exec("PRAGMA synchronous=FULL")) {
    return std::unexpected("cannot prepare " + file.string() + ": " + db->lastError());
  }
  if (auto up = upgradeSchema(*db); !up) return std::unexpected(up.error());

  std::unique_ptr<RecordStore> store(new RecordStore());
  store->file_ = file;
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
  {
    auto q = db->prepare("SELECT key, id, pos, value FROM record_element ORDER BY key, pos, id");
    int rc;
    Entry* current = nullptr;
    std::string currentKey;
    while ((rc = q.step()) == SQLITE_ROW) {
      if (current == nullptr || q.text(0) != currentKey) {
        currentKey = std::string(q.text(0));
        auto it = store->entries_.find(currentKey);
        current = (it != store->entries_.end() && it->second.isList) ? &it->second : nullptr;
        if (current == nullptr) continue;  // elements of a key that is no longer a list
      }
      const int64_t id = q.int64(1);
      current->slots.push_back({id, q.real(2)});
      current->texts.emplace_back(q.text(3));
      store->nextElementId_ = std::max(store->nextElementId_, id + 1);
    }
    if (rc != SQLITE_DONE) return std::unexpected("cannot read " + file.string() + ": " + db->lastError());
  }

  store->writer_ = std::make_unique<Writer>();
  store->writer_->db = std::move(*db);
  store->writer_->thread = std::thread([w = store->writer_.get()] { w->run(); });
  return store;
}

RecordStore::~RecordStore() {
  if (!writer_) return;
  {
    std::lock_guard lock(writer_->mutex);
    writer_->stopping = true;
  }
  writer_->wake.notify_all();
  writer_->thread.join();
}

std::optional<std::string> RecordStore::read(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second.isList ? joinList(it->second.texts) : it->second.text;
}

bool RecordStore::contains(const std::string& key) const { return entries_.contains(key); }

std::vector<std::string> RecordStore::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : entries_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

const std::vector<std::string>* RecordStore::elements(const std::string& key) const {
  auto it = entries_.find(key);
  return (it != entries_.end() && it->second.isList) ? &it->second.texts : nullptr;
}

bool RecordStore::holdsList(const std::string& key) const { return elements(key) != nullptr; }

QFuture<void> RecordStore::resolved() const { return QtFuture::makeReadyFuture(); }

QFuture<void> RecordStore::enqueue(Op op) {
  if (op.kind != Op::Kind::KeepAside && op.kind != Op::Kind::EraseAll) ++writeCount_;
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  op.promises.push_back(std::move(promise));
  {
    std::lock_guard lock(writer_->mutex);
    auto& q = writer_->queue;
    ++writer_->enqueued;
    // Latest value per key: a whole-value write supersedes what is still queued for its key.
    if (op.kind == Op::Kind::SetText || op.kind == Op::Kind::SetList) {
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
        if (it->kind == Op::Kind::SetText || it->kind == Op::Kind::SetList) break;
        if ((it->kind == Op::Kind::UpdateElement || it->kind == Op::Kind::InsertElement) && it->id == op.id) {
          it->text = std::move(op.text);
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

QFuture<void> RecordStore::write(const std::string& key, std::string text) {
  if (keptAside_.contains(key)) return resolved();
  Entry& e = entries_[key];
  e.isList = false;
  e.texts.clear();
  e.slots.clear();
  e.text = text;
  Op op;
  op.kind = Op::Kind::SetText;
  op.key = key;
  op.text = std::move(text);
  return enqueue(std::move(op));
}

QFuture<void> RecordStore::writeList(const std::string& key, std::vector<std::string> elements) {
  if (keptAside_.contains(key)) return resolved();
  Entry& e = entries_[key];
  e.isList = true;
  e.text.clear();
  e.texts = std::move(elements);
  e.slots.clear();
  e.slots.reserve(e.texts.size());
  for (std::size_t i = 0; i < e.texts.size(); ++i) e.slots.push_back({nextElementId_++, static_cast<double>(i + 1)});
  Op op;
  op.kind = Op::Kind::SetList;
  op.key = key;
  op.elements.reserve(e.texts.size());
  for (std::size_t i = 0; i < e.texts.size(); ++i) op.elements.emplace_back(e.slots[i], e.texts[i]);
  return enqueue(std::move(op));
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

std::optional<QFuture<void>> RecordStore::insertElement(const std::string& key, std::size_t index, std::string text) {
  if (keptAside_.contains(key)) return resolved();
  auto it = entries_.find(key);
  if (it == entries_.end() || !ensureList(key, it->second)) return std::nullopt;
  Entry& e = it->second;
  if (index > e.texts.size()) index = e.texts.size();
  double pos;
  if (e.slots.empty()) pos = 1;
  else if (index == e.slots.size()) pos = e.slots.back().pos + 1;
  else if (index == 0) pos = e.slots.front().pos - 1;
  else pos = (e.slots[index - 1].pos + e.slots[index].pos) / 2;
  const bool exhausted = index > 0 && index < e.slots.size() && (pos <= e.slots[index - 1].pos || pos >= e.slots[index].pos);
  const int64_t id = nextElementId_++;
  e.slots.insert(e.slots.begin() + static_cast<std::ptrdiff_t>(index), {id, pos});
  e.texts.insert(e.texts.begin() + static_cast<std::ptrdiff_t>(index), text);
  if (exhausted) {
    // No room left between two positions: renumber the whole list once.
    for (std::size_t i = 0; i < e.slots.size(); ++i) e.slots[i].pos = static_cast<double>(i + 1);
    Op op;
    op.kind = Op::Kind::SetList;
    op.key = key;
    for (std::size_t i = 0; i < e.texts.size(); ++i) op.elements.emplace_back(e.slots[i], e.texts[i]);
    return enqueue(std::move(op));
  }
  Op op;
  op.kind = Op::Kind::InsertElement;
  op.key = key;
  op.id = id;
  op.pos = pos;
  op.text = std::move(text);
  return enqueue(std::move(op));
}

std::optional<QFuture<void>> RecordStore::replaceElement(const std::string& key, std::size_t index, std::string text) {
  if (keptAside_.contains(key)) return resolved();
  auto it = entries_.find(key);
  if (it == entries_.end() || !ensureList(key, it->second)) return std::nullopt;
  Entry& e = it->second;
  if (index >= e.texts.size()) return std::nullopt;
  e.texts[index] = text;
  Op op;
  op.kind = Op::Kind::UpdateElement;
  op.key = key;
  op.id = e.slots[index].id;
  op.text = std::move(text);
  return enqueue(std::move(op));
}

std::optional<QFuture<void>> RecordStore::removeElement(const std::string& key, std::size_t index) {
  if (keptAside_.contains(key)) return resolved();
  auto it = entries_.find(key);
  if (it == entries_.end() || !ensureList(key, it->second)) return std::nullopt;
  Entry& e = it->second;
  if (index >= e.texts.size()) return std::nullopt;
  Op op;
  op.kind = Op::Kind::DeleteElement;
  op.key = key;
  op.id = e.slots[index].id;
  e.slots.erase(e.slots.begin() + static_cast<std::ptrdiff_t>(index));
  e.texts.erase(e.texts.begin() + static_cast<std::ptrdiff_t>(index));
  return enqueue(std::move(op));
}

QFuture<void> RecordStore::erase() {
  entries_.clear();
  Op op;
  op.kind = Op::Kind::EraseAll;
  return enqueue(std::move(op));
}

void RecordStore::keepAside(const std::string& key, const std::string& reason) {
  if (keptAside_.contains(key)) return;
  keptAside_.insert(key);
  problems_.push_back({key, reason});
  qCWarning(lcStore) << "the stored value of" << key.c_str() << "cannot be read and is kept aside:" << reason.c_str();
  Op op;
  op.kind = Op::Kind::KeepAside;
  op.key = key;
  op.text = reason;
  op.extra = read(key).value_or("");
  enqueue(std::move(op));
}

bool RecordStore::isKeptAside(const std::string& key) const { return keptAside_.contains(key); }

void RecordStore::flush() {
  std::unique_lock lock(writer_->mutex);
  const uint64_t target = writer_->enqueued;
  writer_->persisted.wait(lock, [&] { return writer_->done >= target; });
}

std::string RecordStore::dumpJson() const {
  std::string out = "{";
  bool first = true;
  for (const auto& key : keys()) {
    if (!first) out += ",";
    first = false;
    appendJsonString(out, key);
    out += ":";
    const std::string value = *read(key);
    // A value that is not JSON (kept aside) is shown as a text so that the dump stays JSON.
    if (parseJson(value)) out += value;
    else appendJsonString(out, value);
  }
  out += "}";
  return out;
}

}  // namespace kelvora
