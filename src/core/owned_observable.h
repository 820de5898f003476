#pragma once

#include "core/observable.h"

namespace kelvora {

// Test programs define this to seed a service's values (tests/common/seed_for_test.h); the product
// never does, so there a service's values change only through the service.
struct SeedForTest;

// An observable that everyone may read and watch but only its owner (a service) may change: the
// mutators are private and `Owner` is a friend. view() hands it out where a plain read-only
// observable is expected (an item model, a binding).
template <class Owner, class T>
class OwnedValue : private Observable<T> {
 public:
  using Inner = Observable<T>;
  using Inner::get;
  using Inner::Inner;
  using Inner::operator();
  using Inner::subscribe;
  const Inner& view() const { return *this; }

 private:
  friend Owner;
  friend struct SeedForTest;
  using Inner::refresh;
  using Inner::set;
};

template <class Owner, class T>
class OwnedList : private ObservableList<T> {
 public:
  using Inner = ObservableList<T>;
  using Inner::at;
  using Inner::begin;
  using Inner::empty;
  using Inner::end;
  using Inner::items;
  using Inner::size;
  using Inner::subscribe;
  using Inner::subscribeAboutToChange;
  using typename Inner::const_iterator;
  using typename Inner::value_type;
  using Inner::operator[];
  const Inner& view() const { return *this; }

 private:
  friend Owner;
  friend struct SeedForTest;
  using Inner::add;
  using Inner::assign;
  using Inner::clear;
  using Inner::insert;
  using Inner::refresh;
  using Inner::removeAt;
  using Inner::removeFirst;
  using Inner::replaceAt;
};

template <class Owner, class K, class V>
class OwnedMap : private ObservableMap<K, V> {
 public:
  using Inner = ObservableMap<K, V>;
  using Inner::contains;
  using Inner::entries;
  using Inner::find;
  using Inner::size;
  using Inner::subscribe;
  using typename Inner::Entry;
  const Inner& view() const { return *this; }

 private:
  friend Owner;
  friend struct SeedForTest;
  using Inner::assign;
  using Inner::clear;
  using Inner::refresh;
  using Inner::remove;
  using Inner::set;
};

}  // namespace kelvora
