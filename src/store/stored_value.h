#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/observable.h"
#include "store/record_codec.h"
#include "store/record_store.h"

namespace kelvora {

// The load and write-back pattern that every service shares, one binding per key kind.
// Loading never writes back: the loaded value is assigned before the write-back subscription is
// made. A stored value that cannot be read leaves the service empty and is kept aside in the
// store (its text copied to the recovery table, the user warned); the subscription is made all the
// same, so what the terminal does during the run is stored and not lost at the next start.

// Logs that a change of the key holds a number JSON cannot carry and was not stored.
void refusedWrite(const std::string& key);

// What a key gets written when it has no value yet.
enum class WhenAbsent { WriteNull, WriteInitial, WriteNothing };

// A single record that may be absent, held as shared_ptr<const T> (identity decides notifications).
template <class T>
class StoredRecord {
 public:
  using Ptr = std::shared_ptr<const T>;

  StoredRecord(RecordStore& store, std::string key, Observable<Ptr>& value, WhenAbsent whenAbsent)
      : store_(store), key_(std::move(key)), value_(value), whenAbsent_(whenAbsent) {}

  // Reads the stored record (nullptr for a stored null or an absent key), writing the initial
  // value first when the key is absent. An unreadable value is kept aside and reported.
  ReadResult<Ptr> readStored() {
    if (!store_.contains(key_)) {
      if (whenAbsent_ == WhenAbsent::WriteNull) {
        store_.write(key_, "null");
      } else if (whenAbsent_ == WhenAbsent::WriteInitial) {
        writeValue(value_.get());
      }
    }
    const auto text = store_.read(key_);
    if (!text) return Ptr();
    auto parsed = parseJson(*text);
    ReadResult<Ptr> result = Ptr();
    if (!parsed) {
      result = std::unexpected(parsed.error());
    } else if (!parsed->is_null()) {
      auto record = RecordCodec<T>::read(*parsed);
      if (record)
        result = std::make_shared<const T>(std::move(*record));
      else
        result = std::unexpected(record.error());
    }
    if (!result) store_.keepAside(key_, result.error().message());
    return result;
  }

  // Writes the key on every change of the value from now on.
  void subscribe() {
    subscription_ = value_.subscribe([this](const Ptr& record) { writeValue(record); });
  }

  // The usual load: read, assign when there is a record, then subscribe. False when unreadable
  // (the value stays empty, later changes are still stored).
  bool load() {
    auto stored = readStored();
    if (stored && *stored) value_.set(std::move(*stored));
    subscribe();
    return stored.has_value();
  }

  const std::string& key() const { return key_; }

 private:
  void writeValue(const Ptr& record) {
    if (!record) {
      store_.write(key_, "null");
    } else if (auto text = RecordCodec<T>::write(*record)) {
      store_.write(key_, std::move(*text));
    } else {
      refusedWrite(key_);
    }
  }

  RecordStore& store_;
  std::string key_;
  Observable<Ptr>& value_;
  WhenAbsent whenAbsent_;
  Subscription subscription_;
};

// A list key, persisted per element: one changed element costs one element's work.
template <class T>
class StoredList {
 public:
  StoredList(RecordStore& store, std::string key, ObservableList<T>& list)
      : store_(store), key_(std::move(key)), list_(list) {}

  // Used when the stored list is empty (the default ticket group); not written until the next change.
  void setDefaultWhenEmpty(std::function<std::vector<T>()> makeDefault) { makeDefault_ = std::move(makeDefault); }

  bool load() { return finishLoad(readTexts(storedTexts(), key_), false); }

  // load() in two halves, for a list read on another thread: storedTexts() takes the stored texts on
  // the store's thread, readTexts() turns them into records anywhere, and finishLoad() assigns them
  // back on the store's thread, unless the list changed in between (`keepCurrent`: a download is newer
  // than the store, so it is the one written).
  struct StoredTexts {
    std::vector<std::string> elements;  // a list stored element by element
    std::optional<std::string> whole;   // or as one text
  };
  ReadResult<StoredTexts> storedTexts() {
    if (!store_.contains(key_)) store_.writeList(key_, {});
    StoredTexts out;
    if (store_.holdsList(key_)) {
      auto texts = store_.elements(key_);
      if (!texts) return readFailure(key_, texts.error());
      out.elements = std::move(*texts);
    } else {
      out.whole = store_.read(key_);
    }
    return out;
  }

  // storedTexts() for a read on another thread: while the file holds the list as memory has it, the
  // texts themselves are taken there too (through a connection of the worker's own); otherwise (writes
  // of the key still on their way, or a list stored as one text) they are taken here, as storedTexts() does.
  struct PendingTexts {
    ReadResult<StoredTexts> taken;
    std::optional<RecordStore::DetachedRead> fromFile;
  };
  PendingTexts pendingTexts() {
    if (!store_.contains(key_)) store_.writeList(key_, {});
    if (store_.holdsList(key_)) {
      if (auto read = store_.detachedElements(key_)) return {StoredTexts{}, std::move(*read)};
    }
    return {storedTexts(), std::nullopt};
  }
  // On the worker: the texts of pendingTexts(), read from the file when they were not taken.
  static ReadResult<StoredTexts> takeTexts(PendingTexts pending, const std::string& key) {
    if (!pending.fromFile) return std::move(pending.taken);
    auto texts = pending.fromFile->run();
    if (!texts) return readFailure(key, texts.error());
    StoredTexts out;
    out.elements = std::move(*texts);
    return out;
  }

  static ReadResult<std::vector<T>> readTexts(const ReadResult<StoredTexts>& stored, const std::string& key) {
    if (!stored) return std::unexpected(stored.error());
    // Records read together share equal add-ons and time conversions.
    BulkReadScope scope;
    std::vector<T> out;
    if (!stored->whole) {
      out.reserve(stored->elements.size());
      for (std::size_t i = 0; i < stored->elements.size(); ++i) {
        auto record = RecordCodec<T>::readText(stored->elements[i], key + "[" + std::to_string(i) + "]");
        if (!record) return std::unexpected(std::move(record.error()));
        out.push_back(std::move(*record));
      }
      return out;
    }
    auto done =
        forEachListElement(*stored->whole, key, [&](const json::value& v, std::string_view text, std::size_t i) {
          auto record = RecordCodec<T>::read(v, text);
          if (!record) return std::optional<ReadError>(record.error().within(key + "[" + std::to_string(i) + "]"));
          out.push_back(std::move(*record));
          return std::optional<ReadError>();
        });
    if (!done) return std::unexpected(done.error());
    return out;
  }

  bool finishLoad(ReadResult<std::vector<T>> loaded, bool keepCurrent) {
    // A list whose stored texts could not even be copied aside is not written this run: it stays whole
    // in the file for the next start.
    if (!loaded && !store_.keepAside(key_, loaded.error().message())) return false;
    if (loaded && !keepCurrent && loaded->empty() && makeDefault_) *loaded = makeDefault_();
    if (loaded && !keepCurrent) list_.assign(std::move(*loaded));
    subscription_ = list_.subscribe([this](const ListChange& change) { writeBack(change); });
    if (keepCurrent) writeAll();
    return loaded.has_value();
  }

  const std::string& key() const { return key_; }

 private:
  // Every element's text, or nothing when one of them cannot be written.
  std::optional<std::vector<std::string>> allTexts() const {
    std::vector<std::string> texts;
    texts.reserve(list_.size());
    for (const auto& item : list_) {
      auto text = RecordCodec<T>::write(item);
      if (!text) {
        refusedWrite(key_);
        return std::nullopt;
      }
      texts.push_back(std::move(*text));
    }
    return texts;
  }

  // A list with an element that cannot be written keeps its last good stored form; the stored
  // copy no longer mirrors the list, so the next change writes the list whole again.
  void writeAll() {
    if (auto texts = allTexts()) store_.writeList(key_, std::move(*texts));
  }

  bool patchElement(bool insert, std::size_t i) {
    auto text = RecordCodec<T>::write(list_[i]);
    if (!text) return false;
    return (insert ? store_.insertElement(key_, i, std::move(*text)) : store_.replaceElement(key_, i, std::move(*text)))
        .has_value();
  }

  void writeBack(const ListChange& change) {
    // Patch only a stored list that mirrors the list before this change; otherwise (after an erase,
    // or while a loaded default is not stored yet) write it whole.
    std::size_t before = list_.size();
    if (change.kind == ListChange::Kind::Inserted) before -= change.count;
    if (change.kind == ListChange::Kind::Removed) before += change.count;
    if (!store_.holdsList(key_) ? store_.read(key_) != "[]" || before != 0 : store_.elementCount(key_) != before) {
      writeAll();
      return;
    }
    bool patched = true;
    switch (change.kind) {
      case ListChange::Kind::Inserted:
        for (std::size_t i = change.index; patched && i < change.index + change.count; ++i) {
          patched = patchElement(true, i);
        }
        break;
      case ListChange::Kind::Removed:
        for (std::size_t i = 0; patched && i < change.count; ++i) {
          patched = store_.removeElement(key_, change.index).has_value();
        }
        break;
      case ListChange::Kind::Replaced:
        for (std::size_t i = change.index; patched && i < change.index + change.count; ++i) {
          patched = patchElement(false, i);
        }
        break;
      case ListChange::Kind::Reset:
      case ListChange::Kind::Refresh:
        patched = false;
        break;
    }
    if (!patched) writeAll();
  }

  RecordStore& store_;
  std::string key_;
  ObservableList<T>& list_;
  std::function<std::vector<T>()> makeDefault_;
  Subscription subscription_;
};

// The text-to-text map key, written whole on every change.
class StoredTextMap {
 public:
  using Map = ObservableMap<std::string, std::string>;
  StoredTextMap(RecordStore& store, std::string key, Map& map) : store_(store), key_(std::move(key)), map_(map) {}

  bool load() {
    if (!store_.contains(key_)) store_.write(key_, "{}");
    auto loaded = readAll();
    if (!loaded && !store_.keepAside(key_, loaded.error().message())) return false;
    if (loaded) map_.assign(std::move(*loaded));
    subscription_ = map_.subscribe([this] { store_.write(key_, text()); });
    return loaded.has_value();
  }

  const std::string& key() const { return key_; }

 private:
  ReadResult<std::vector<Map::Entry>> readAll() {
    std::vector<Map::Entry> out;
    const auto stored = store_.read(key_);
    if (!stored) return out;
    auto parsed = parseJson(*stored, key_);
    if (!parsed) return std::unexpected(parsed.error());
    if (!parsed->is_object()) return readFailure(key_, "expected a map, found " + jsonKindName(*parsed));
    for (const auto& member : parsed->get_object()) {
      const std::string name(member.key());
      auto value = asText(member.value(), key_ + "." + name);
      if (!value) return std::unexpected(value.error());
      out.emplace_back(name, std::move(*value));
    }
    return out;
  }

  std::string text() const {
    json::object o;
    for (const auto& [k, v] : map_.entries()) o[k] = v;
    return toJsonText(o);
  }

  RecordStore& store_;
  std::string key_;
  Map& map_;
  Subscription subscription_;
};

}  // namespace kelvora
