#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/observable.h"

namespace kelvora {

// Finds the elements of an ObservableList by id without walking the list: it follows every change of
// the list (appends and tail removals in proportion to the change, replacements element by element,
// anything else by rebuilding). With repeated ids the first element in list order is found.
template <class T>
class ListIdIndex {
 public:
  using IdOf = std::function<std::string(const T&)>;

  ListIdIndex(const ObservableList<T>& list, IdOf idOf) : list_(list), idOf_(std::move(idOf)) {
    rebuild();
    subscription_ = list_.subscribe([this](const ListChange& change) { follow(change); });
  }
  ListIdIndex(const ListIdIndex&) = delete;
  ListIdIndex& operator=(const ListIdIndex&) = delete;

  // The position of the first element with this id.
  std::optional<std::size_t> find(std::string_view id) const {
    auto it = positions_.find(id);
    if (it == positions_.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
  }
  const T* get(std::string_view id) const {
    const auto at = find(id);
    return at ? &list_[*at] : nullptr;
  }
  // Full rebuilds so far (what a change cost; tests and benchmarks).
  std::size_t rebuilds() const { return rebuilds_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Positions = std::unordered_map<std::string, std::vector<std::size_t>, Hash, std::equal_to<>>;

  void rebuild() {
    ++rebuilds_;
    positions_.clear();
    ids_.clear();
    ids_.reserve(list_.size());
    for (std::size_t i = 0; i < list_.size(); ++i) add(i);
  }
  // Positions of one id stay ascending: appends and replacements put theirs in order.
  void add(std::size_t at) {
    if (ids_.size() <= at) ids_.resize(at + 1);
    ids_[at] = idOf_(list_[at]);
    auto& positions = positions_[ids_[at]];
    positions.insert(std::lower_bound(positions.begin(), positions.end(), at), at);
  }
  void drop(std::size_t at) {
    auto it = positions_.find(ids_[at]);
    if (it == positions_.end()) return;
    std::erase(it->second, at);
    if (it->second.empty()) positions_.erase(it);
  }
  void follow(const ListChange& change) {
    switch (change.kind) {
      case ListChange::Kind::Inserted:
        if (change.index + change.count == list_.size() && ids_.size() == change.index) {
          for (std::size_t i = change.index; i < list_.size(); ++i) add(i);
          return;
        }
        break;
      case ListChange::Kind::Removed:
        if (change.index == list_.size() && ids_.size() == change.index + change.count) {
          for (std::size_t i = ids_.size(); i-- > change.index;) drop(i);
          ids_.resize(change.index);
          return;
        }
        break;
      case ListChange::Kind::Replaced:
        if (ids_.size() == list_.size()) {
          for (std::size_t i = change.index; i < change.index + change.count && i < ids_.size(); ++i) {
            drop(i);
            add(i);
          }
          return;
        }
        break;
      case ListChange::Kind::Reset:
      case ListChange::Kind::Refresh:
        break;
    }
    rebuild();
  }

  const ObservableList<T>& list_;
  IdOf idOf_;
  std::vector<std::string> ids_;  // the id of each element, as the index last saw it
  Positions positions_;
  std::size_t rebuilds_ = 0;
  Subscription subscription_;
};

}  // namespace kelvora
