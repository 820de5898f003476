#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/observable.h"
#include "ui/models/list_roles.h"

namespace kelvora {

namespace detail {

// Turns an ObservableList's announcements into Qt's begin/end row calls, so that views, proxies and
// persistent indexes see every change while the rows are still as they were. The list has no move of
// its own: a move reaches the model as a removal and an insertion.
//
// Another listener may change the list again from within its own notification; the later change is
// then announced before the earlier one's "done". The earlier change is ended first, as the list by
// then holds it, and a replacement overtaken that way refreshes every row, its index being stale.
template <class T, class Model>
Subscription followList(const ObservableList<T>& list, Model& model, Subscription& before) {
  struct Pending {
    ListChange change;
    bool ended = false;
    bool overtaken = false;
  };
  auto stack = std::make_shared<std::vector<Pending>>();
  auto end = [&model](const ListChange& c) {
    switch (c.kind) {
      case ListChange::Kind::Inserted:
        model.endInsert();
        break;
      case ListChange::Kind::Removed:
        model.endRemove();
        break;
      case ListChange::Kind::Reset:
        model.endReset();
        break;
      case ListChange::Kind::Replaced:
      case ListChange::Kind::Refresh:
        break;
    }
  };
  before = list.subscribeAboutToChange([&model, stack, end](const ListChange& c) {
    for (Pending& p : *stack) {
      if (!p.ended) end(p.change);
      p.ended = true;
      p.overtaken = true;
    }
    const int first = static_cast<int>(c.index);
    const int last = static_cast<int>(c.index + c.count) - 1;
    switch (c.kind) {
      case ListChange::Kind::Inserted:
        model.beginInsert(first, last);
        break;
      case ListChange::Kind::Removed:
        model.beginRemove(first, last);
        break;
      case ListChange::Kind::Reset:
        model.beginReset();
        break;
      case ListChange::Kind::Replaced:
      case ListChange::Kind::Refresh:
        break;
    }
    stack->push_back({c});
  });
  return list.subscribe([&model, &list, stack, end](const ListChange& c) {
    if (stack->empty()) return;  // announced before this model followed the list
    const Pending p = stack->back();
    stack->pop_back();
    if (!p.ended) end(c);
    const bool wholeList = c.kind == ListChange::Kind::Refresh || (c.kind == ListChange::Kind::Replaced && p.overtaken);
    if (wholeList) {
      if (!list.empty()) model.changed(0, static_cast<int>(list.size()) - 1);
    } else if (c.kind == ListChange::Kind::Replaced && c.count > 0) {
      model.changed(static_cast<int>(c.index), static_cast<int>(c.index + c.count) - 1);
    }
  });
}

}  // namespace detail

// A Qt list model over an ObservableList<T>. The screen says only how to show a T: `data(item, role)`
// answers a role (see list_roles.h) for one element. The list must outlive the model (services own
// their lists for the whole run, screens own their models).
template <class T>
class ObservableListModel : public QAbstractListModel {
 public:
  using DataFn = std::function<QVariant(const T& item, int role)>;

  ObservableListModel(const ObservableList<T>& list, DataFn data, QObject* parent = nullptr)
      : QAbstractListModel(parent), list_(list), data_(std::move(data)) {
    after_ = detail::followList(list_, *this, before_);
  }

  const ObservableList<T>& list() const { return list_; }
  // The element behind a row of this model (not of a proxy: map the index to the source first).
  const T& itemAt(int row) const { return list_.at(static_cast<std::size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    return data_(list_[static_cast<std::size_t>(index.row())], role);
  }
  QHash<int, QByteArray> roleNames() const override {
    auto names = QAbstractListModel::roleNames();
    names.insert(SubtitleRole, "subtitle");
    names.insert(BandColorRole, "bandColor");
    names.insert(BadgeRole, "badge");
    names.insert(StatusRole, "status");
    return names;
  }

  // Called by the list follower only.
  void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
  void endInsert() { endInsertRows(); }
  void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
  void endRemove() { endRemoveRows(); }
  void beginReset() { beginResetModel(); }
  void endReset() { endResetModel(); }
  void changed(int first, int last) { Q_EMIT dataChanged(index(first), index(last)); }

 private:
  const ObservableList<T>& list_;
  DataFn data_;
  Subscription before_;
  Subscription after_;
};

// One column of a table over an ObservableList<T>: its header and how a T shows in it.
template <class T>
struct TableColumn {
  QString header;
  std::function<QVariant(const T& item, int role)> data;
};

// A Qt table model over an ObservableList<T> (the order lists): one row per element, one column per
// accessor. A replaced element changes its whole row.
template <class T>
class ObservableTableModel : public QAbstractTableModel {
 public:
  ObservableTableModel(const ObservableList<T>& list, std::vector<TableColumn<T>> columns, QObject* parent = nullptr)
      : QAbstractTableModel(parent), list_(list), columns_(std::move(columns)) {
    after_ = detail::followList(list_, *this, before_);
  }

  const ObservableList<T>& list() const { return list_; }
  const T& itemAt(int row) const { return list_.at(static_cast<std::size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const auto& column = columns_[static_cast<std::size_t>(index.column())];
    return column.data ? column.data(list_[static_cast<std::size_t>(index.row())], role) : QVariant{};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(columns_.size())) {
      return columns_[static_cast<std::size_t>(section)].header;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
  }

  // Called by the list follower only.
  void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
  void endInsert() { endInsertRows(); }
  void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
  void endRemove() { endRemoveRows(); }
  void beginReset() { beginResetModel(); }
  void endReset() { endResetModel(); }
  void changed(int first, int last) {
    if (columns_.empty()) return;
    Q_EMIT dataChanged(index(first, 0), index(last, static_cast<int>(columns_.size()) - 1));
  }

 private:
  const ObservableList<T>& list_;
  std::vector<TableColumn<T>> columns_;
  Subscription before_;
  Subscription after_;
};

}  // namespace kelvora
