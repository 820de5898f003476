#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <functional>

namespace kelvora {

// What a list screen filters by; an empty field keeps every row.
struct ListFilter {
  QString search{};    // words, each of which must appear in the row's search text (any case)
  QString category{};  // a category id
  QString mealTime{};  // a meal time ("BREAKFAST", "LUNCH", ...)
  QString status{};

  bool operator==(const ListFilter&) const = default;
};

// The filtering and sorting proxy of every list screen. By default a row is kept when it passes each
// set field of the filter through the roles of list_roles.h; a screen may give its own predicate.
// The rows are filtered again only when the filter or predicate really changes: a keystroke that
// leaves the filter as it was costs nothing.
class ListFilterProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  // Whether `sourceRow` of `source` is kept under `filter` (searchWords() holds its search, split).
  using Predicate = std::function<bool(const QAbstractItemModel& source, int sourceRow, const ListFilter& filter)>;

  explicit ListFilterProxy(QObject* parent = nullptr);

  const ListFilter& filter() const { return filter_; }
  const QStringList& searchWords() const { return searchWords_; }
  void setFilter(const ListFilter& filter);
  void setSearchText(const QString& text);
  void setCategory(const QString& category);
  void setMealTime(const QString& mealTime);
  void setStatus(const QString& status);
  void setPredicate(Predicate predicate);

  // The default test of one row, for predicates that add to it.
  static bool defaultAccepts(const QAbstractItemModel& source, int sourceRow, const ListFilter& filter,
                             const QStringList& searchWords);

  // How many times the rows were filtered again (each real filter change is one).
  int filterRuns() const { return filterRuns_; }

 Q_SIGNALS:
  void filterChanged();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  void refilter();

  ListFilter filter_;
  QStringList searchWords_;
  Predicate predicate_;
  int filterRuns_ = 0;
};

}  // namespace kelvora
