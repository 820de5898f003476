#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvora {

// Ends a listener's subscription when destroyed (or on reset()). Safe to outlive the observable.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// A set of listeners that tolerates listeners subscribing or unsubscribing while being notified.
template <class... Args>
class ListenerSet {
 public:
  using Listener = std::function<void(Args...)>;

  Subscription add(Listener listener) {
    auto entry = std::make_shared<Entry>(Entry{std::move(listener), true});
    state_->entries.push_back(entry);
    std::weak_ptr<State> weak = state_;
    std::weak_ptr<Entry> weakEntry = entry;
    return Subscription([weak, weakEntry] {
      auto state = weak.lock();
      auto e = weakEntry.lock();
      if (!state || !e) return;
      e->alive = false;
      std::erase_if(state->entries, [&](const auto& p) { return p == e; });
    });
  }

  void notify(Args... args) const {
    if (state_->entries.empty()) return;
    // A snapshot: listeners added during this notification are not called, removed ones are skipped.
    auto snapshot = state_->entries;
    for (const auto& e : snapshot) {
      if (e->alive) e->fn(args...);
    }
  }

  std::size_t size() const { return state_->entries.size(); }

 private:
  struct Entry {
    Listener fn;
    bool alive;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// A single value that notifies when assigned a different value. Records held as
// shared_ptr compare by identity: a newly built record always notifies, the same object
// or empty-to-empty never does. The very first assignment always notifies.
template <class T>
class Observable {
 public:
  Observable() = default;
  explicit Observable(T initial) : value_(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& get() const { return value_; }
  const T& operator()() const { return value_; }

  void set(T value) {
    const bool first = !assigned_;
    assigned_ = true;
    if (!first && same(value_, value)) return;
    value_ = std::move(value);
    listeners_.notify(value_);
  }

  // Notifies the listeners without a change (an explicit refresh).
  void refresh() { listeners_.notify(value_); }

  [[nodiscard]] Subscription subscribe(std::function<void(const T&)> listener) {
    return listeners_.add(std::move(listener));
  }

 private:
  static bool same(const T& a, const T& b) {
    if constexpr (IsSharedPtr<T>::value) {
      return a.get() == b.get();
    } else if constexpr (std::equality_comparable<T>) {
      return a == b;
    } else {
      return false;
    }
  }

  T value_{};
  bool assigned_ = false;
  ListenerSet<const T&> listeners_;
};

// What a list change was, so that a listener can do work in proportion to it.
struct ListChange {
  enum class Kind { Inserted, Removed, Replaced, Reset, Refresh };
  Kind kind = Kind::Reset;
  std::size_t index = 0;  // first affected index (Inserted, Removed, Replaced)
  std::size_t count = 0;  // number of affected elements (Inserted, Removed, Replaced)
};

// A list that notifies on every mutation made through it. Each mutation is announced twice with the
// same ListChange: to the "about to change" listeners while the elements are still as they were (Qt's
// models must begin their row changes then), and to the ordinary listeners once it is done.
template <class T>
class ObservableList {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;

  ObservableList() = default;
  ObservableList(const ObservableList&) = delete;
  ObservableList& operator=(const ObservableList&) = delete;

  const std::vector<T>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& at(std::size_t i) const { return items_.at(i); }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  void add(T value) {
    const ListChange change{ListChange::Kind::Inserted, items_.size(), 1};
    aboutToChange_.notify(change);
    items_.push_back(std::move(value));
    notify(change);
  }
  void insert(std::size_t index, T value) {
    if (index > items_.size()) index = items_.size();
    const ListChange change{ListChange::Kind::Inserted, index, 1};
    aboutToChange_.notify(change);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    notify(change);
  }
  void removeAt(std::size_t index) {
    if (index >= items_.size()) return;
    const ListChange change{ListChange::Kind::Removed, index, 1};
    aboutToChange_.notify(change);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    notify(change);
  }
  // Removes the first element matching `pred`; true when one was removed.
  template <class Pred>
  bool removeFirst(Pred pred) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (pred(items_[i])) {
        removeAt(i);
        return true;
      }
    }
    return false;
  }
  void replaceAt(std::size_t index, T value) {
    if (index >= items_.size()) return;
    const ListChange change{ListChange::Kind::Replaced, index, 1};
    aboutToChange_.notify(change);
    items_[index] = std::move(value);
    notify(change);
  }
  void clear() {
    const ListChange change{ListChange::Kind::Reset, 0, 0};
    aboutToChange_.notify(change);
    items_.clear();
    notify(change);
  }
  void assign(std::vector<T> values) {
    const ListChange change{ListChange::Kind::Reset, 0, values.size()};
    aboutToChange_.notify(change);
    items_ = std::move(values);
    notify(change);
  }
  void refresh() {
    const ListChange change{ListChange::Kind::Refresh, 0, items_.size()};
    aboutToChange_.notify(change);
    notify(change);
  }

  // Both kinds of subscription only watch, so a list handed out read-only can still be watched.
  [[nodiscard]] Subscription subscribe(std::function<void(const ListChange&)> listener) const {
    return listeners_.add(std::move(listener));
  }
  // Called before each mutation, with the elements unchanged; a listener must not change the list.
  [[nodiscard]] Subscription subscribeAboutToChange(std::function<void(const ListChange&)> listener) const {
    return aboutToChange_.add(std::move(listener));
  }

 private:
  void notify(ListChange change) { listeners_.notify(change); }

  std::vector<T> items_;
  mutable ListenerSet<const ListChange&> listeners_;
  mutable ListenerSet<const ListChange&> aboutToChange_;
};

// A map in insertion order that notifies on every mutation made through it.
template <class K, class V>
class ObservableMap {
 public:
  using Entry = std::pair<K, V>;

  ObservableMap() = default;
  ObservableMap(const ObservableMap&) = delete;
  ObservableMap& operator=(const ObservableMap&) = delete;

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool contains(const K& key) const { return index_.contains(key); }
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

  void set(const K& key, V value) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      index_.emplace(key, entries_.size());
      entries_.emplace_back(key, std::move(value));
    } else {
      entries_[it->second].second = std::move(value);
    }
    listeners_.notify();
  }
  bool remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    rebuildIndex();
    listeners_.notify();
    return true;
  }
  void clear() {
    entries_.clear();
    index_.clear();
    listeners_.notify();
  }
  void assign(std::vector<Entry> entries) {
    entries_.clear();
    index_.clear();
    for (auto& [k, v] : entries) {
      auto it = index_.find(k);
      if (it == index_.end()) {
        index_.emplace(k, entries_.size());
        entries_.emplace_back(std::move(k), std::move(v));
      } else {
        entries_[it->second].second = std::move(v);  // a repeated key keeps its first place, last value
      }
    }
    listeners_.notify();
  }
  void refresh() { listeners_.notify(); }

  [[nodiscard]] Subscription subscribe(std::function<void()> listener) { return listeners_.add(std::move(listener)); }

 private:
  void rebuildIndex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
  }

  std::vector<Entry> entries_;
  std::unordered_map<K, std::size_t> index_;
  ListenerSet<> listeners_;
};

}  // namespace kelvora
