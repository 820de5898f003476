#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/models/pos_order_model.h"
#include "core/observable.h"

namespace kelvora {

// A list of rows made from the orders of an order list (a card per KOT, a tile per KOT), kept in step
// with it change by change: an order replaced changes only its own rows, and of those only the ones
// that differ, so that a view repaints what changed and nothing else.
template <class Row>
class OrderRows {
 public:
  using Make = std::function<std::vector<Row>(const PosOrderModel& order)>;
  using Same = std::function<bool(const Row& a, const Row& b)>;

  OrderRows(const ObservableList<PosOrderModel>& orders, Make make, Same same)
      : orders_(orders), make_(std::move(make)), same_(std::move(same)) {
    subscription_ = orders_.subscribe([this](const ListChange& c) { follow(c); });
    rebuild();
  }
  OrderRows(const OrderRows&) = delete;
  OrderRows& operator=(const OrderRows&) = delete;

  const ObservableList<Row>& rows() const { return rows_; }

  // Every row made anew (what the rows read from elsewhere changed).
  void rebuild() {
    std::vector<Row> all;
    perOrder_.assign(orders_.size(), 0);
    for (std::size_t i = 0; i < orders_.size(); ++i) {
      auto rows = make_(orders_[i]);
      perOrder_[i] = rows.size();
      for (auto& r : rows) all.push_back(std::move(r));
    }
    rows_.assign(std::move(all));
  }

  // The rows of the order with this local_id made anew.
  void refreshOrder(const std::string& localId) {
    for (std::size_t i = 0; i < orders_.size(); ++i) {
      if (orders_[i].localId == localId) return refreshAt(i);
    }
  }

 private:
  std::size_t firstRowOf(std::size_t orderIndex) const {
    std::size_t row = 0;
    for (std::size_t i = 0; i < orderIndex && i < perOrder_.size(); ++i) row += perOrder_[i];
    return row;
  }

  void refreshAt(std::size_t index) {
    if (index >= orders_.size() || perOrder_.size() != orders_.size()) return rebuild();
    const std::size_t first = firstRowOf(index);
    const std::size_t old = perOrder_[index];
    auto fresh = make_(orders_[index]);
    if (fresh.size() == old) {
      for (std::size_t k = 0; k < old; ++k) {
        if (!same_(rows_[first + k], fresh[k])) rows_.replaceAt(first + k, std::move(fresh[k]));
      }
      return;
    }
    for (std::size_t k = old; k > 0; --k) rows_.removeAt(first + k - 1);
    for (std::size_t k = 0; k < fresh.size(); ++k) rows_.insert(first + k, std::move(fresh[k]));
    perOrder_[index] = fresh.size();
  }

  void follow(const ListChange& c) {
    switch (c.kind) {
      case ListChange::Kind::Inserted: {
        if (c.index > perOrder_.size()) return rebuild();
        std::size_t row = firstRowOf(c.index);
        perOrder_.insert(perOrder_.begin() + static_cast<std::ptrdiff_t>(c.index), c.count, 0);
        for (std::size_t i = c.index; i < c.index + c.count && i < orders_.size(); ++i) {
          auto rows = make_(orders_[i]);
          perOrder_[i] = rows.size();
          for (auto& r : rows) rows_.insert(row++, std::move(r));
        }
        return;
      }
      case ListChange::Kind::Removed: {
        if (c.index + c.count > perOrder_.size()) return rebuild();
        const std::size_t first = firstRowOf(c.index);
        std::size_t count = 0;
        for (std::size_t i = c.index; i < c.index + c.count; ++i) count += perOrder_[i];
        perOrder_.erase(perOrder_.begin() + static_cast<std::ptrdiff_t>(c.index),
                        perOrder_.begin() + static_cast<std::ptrdiff_t>(c.index + c.count));
        for (std::size_t k = count; k > 0; --k) rows_.removeAt(first + k - 1);
        return;
      }
      case ListChange::Kind::Replaced:
        if (perOrder_.size() != orders_.size()) return rebuild();
        for (std::size_t i = c.index; i < c.index + c.count; ++i) refreshAt(i);
        return;
      case ListChange::Kind::Reset:
      case ListChange::Kind::Refresh:
        rebuild();
        return;
    }
  }

  const ObservableList<PosOrderModel>& orders_;
  Make make_;
  Same same_;
  ObservableList<Row> rows_;
  std::vector<std::size_t> perOrder_;  // parallel to the order list
  Subscription subscription_;
};

}  // namespace kelvora
