#pragma once

// Tests that set up a situation seed a service's values directly; the product changes them only
// through the owning service.

#include "core/owned_observable.h"

namespace kelvora {

struct SeedForTest {
  template <class Owned>
  static typename Owned::Inner& of(Owned& owned) {
    return owned;
  }
};

namespace test {

// The writable observable behind a service's read-only one: test::seed(service.admin).set(...).
template <class Owned>
typename Owned::Inner& seed(Owned& owned) {
  return SeedForTest::of(owned);
}

}  // namespace test
}  // namespace kelvora
