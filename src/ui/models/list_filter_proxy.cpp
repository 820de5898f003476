/*
 * Filters and sorts a list screen's rows. Every field setter copies the current filter, changes
 * one field and hands it to setFilter, which does nothing when the result equals the filter
 * already held; otherwise it splits the search into words once and calls refilter, which counts
 * the run, makes the proxy test every row again and emits filterChanged. Each row test uses the
 * screen's predicate when one is set, else defaultAccepts.
 */
#include "ui/models/list_filter_proxy.h"

#include <QStringList>
#include <QVariant>

#include "ui/models/list_roles.h"

namespace kelvora {

namespace {

// A role holding a QString or a QStringList matches `wanted` when it is (or contains) it.
bool roleHas(const QVariant& value, const QString& wanted) {
  // A list matches when one of its entries equals the wanted text exactly; anything else is
  // compared as a string, case-sensitively.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().contains(wanted);
  return value.toString() == wanted;
}

}  // namespace

ListFilterProxy::ListFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(SortRole);
  setSortCaseSensitivity(Qt::CaseInsensitive);
  // Sorting is by SortRole, ignoring case and without locale rules.
  setSortLocaleAware(false);
}

void ListFilterProxy::setFilter(const ListFilter& filter) {
  if (filter == filter_) return;
  filter_ = filter;
  // Runs of spaces count as one: "  rice  soup" gives ["rice", "soup"].
  searchWords_ = filter_.search.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  refilter();
}

void ListFilterProxy::setSearchText(const QString& text) {
  ListFilter f = filter_;
  f.search = text;
  setFilter(f);
}

void ListFilterProxy::setCategory(const QString& category) {
  ListFilter f = filter_;
  f.category = category;
  setFilter(f);
}

void ListFilterProxy::setMealTime(const QString& mealTime) {
  ListFilter f = filter_;
  f.mealTime = mealTime;
  setFilter(f);
}

void ListFilterProxy::setStatus(const QString& status) {
  ListFilter f = filter_;
  f.status = status;
  setFilter(f);
}

void ListFilterProxy::setPredicate(Predicate predicate) {
  // Always filters again, since two predicates cannot be compared.
  predicate_ = std::move(predicate);
  refilter();
}

void ListFilterProxy::refilter() {
  ++filterRuns_;
  invalidateFilter();
  Q_EMIT filterChanged();
}

bool ListFilterProxy::defaultAccepts(const QAbstractItemModel& source, int sourceRow, const ListFilter& filter,
                                     const QStringList& searchWords) {
  const QModelIndex index = source.index(sourceRow, 0);
  // A row without a category or status role reads as empty text and is dropped when that field is
  // set.
  if (!filter.category.isEmpty() && !roleHas(index.data(CategoryRole), filter.category)) return false;
  if (!filter.status.isEmpty() && !roleHas(index.data(StatusRole), filter.status)) return false;
  if (!filter.mealTime.isEmpty()) {
    const QVariant served = index.data(MealTimeRole);
    // Unlike category and status, a row with no meal time is kept; only a row whose meal time
    // differs is dropped.
    if (served.isValid() && !roleHas(served, filter.mealTime)) return false;
  }
  if (!searchWords.isEmpty()) {
    QVariant text = index.data(SearchTextRole);
    // Rows without search text are searched by their title.
    if (!text.isValid()) text = index.data(TitleRole);
    const QString haystack = text.toString();
    for (const QString& word : searchWords) {
      // Every word must appear somewhere, in any order and case: "soup rice" keeps "Rice and
      // soup".
      if (!haystack.contains(word, Qt::CaseInsensitive)) return false;
    }
  }
  return true;
}

bool ListFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  // Only top-level rows pass; child rows and a proxy with no source model keep nothing.
  if (sourceParent.isValid() || sourceModel() == nullptr) return false;
  // A predicate replaces the default test entirely rather than adding to it.
  if (predicate_) return predicate_(*sourceModel(), sourceRow, filter_);
  return defaultAccepts(*sourceModel(), sourceRow, filter_, searchWords_);
}

}  // namespace kelvora
