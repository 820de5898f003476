#pragma once

#include <Qt>

namespace kelvora {

// The roles the common list pieces read: the tile delegate paints the first four, the filter proxy
// reads the others. A screen's row accessor answers the ones it needs and an empty QVariant elsewhere.
enum ListRole : int {
  TitleRole = Qt::DisplayRole,
  SubtitleRole = Qt::UserRole + 1,
  BandColorRole,   // QColor of the tile's band; none paints no band
  BadgeRole,       // short text in a pill at the tile's corner (a count, "VEG", a status)
  SearchTextRole,  // text the search words are looked for in; the title when none
  CategoryRole,    // QString or QStringList of category ids
  MealTimeRole,    // QStringList of the meal times the item is served at; none: served at every one
  StatusRole,      // QString
  SortRole,        // the value the proxy sorts by
  IdRole,          // the record's id, for screens that act on a chosen row
  FirstScreenRole = Qt::UserRole + 100  // a screen's own roles start here
};

}  // namespace kelvora
