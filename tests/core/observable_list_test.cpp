// The list's two announcements of each change: before it (elements as they were) and after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/observable.h"

namespace kelvora {
namespace {

// The snapshot is copied inside the callback, so it records the elements as they were at that
// announcement and not as they are later.
struct Seen {
  ListChange change;
  std::vector<int> items;  // the list's elements when the announcement came
};

// The name field becomes the test's suffix through the name generator at the end of the
// instantiation.
struct ListCase {
  const char* name;
  std::function<void(ObservableList<int>&)> mutate;
  ListChange expected;
  std::vector<int> after;
};

class ObservableListAnnouncements : public ::testing::TestWithParam<ListCase> {};

TEST_P(ObservableListAnnouncements, BeforeSeesTheOldElementsAndAfterTheNewWithTheSameChange) {
  ObservableList<int> list;
  list.assign({10, 20, 30});
  // Both subscriptions go through a const reference, so they must be callable on a read-only list.
  const ObservableList<int>& readOnly = list;
  std::vector<Seen> before;
  std::vector<Seen> after;
  // The returned handles are kept in locals for the whole test.
  auto b = readOnly.subscribeAboutToChange([&](const ListChange& c) { before.push_back({c, list.items()}); });
  auto a = readOnly.subscribe([&](const ListChange& c) { after.push_back({c, list.items()}); });

  // Every case starts from 10,20,30 and must produce exactly one announcement of each kind.
  GetParam().mutate(list);

  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  const ListChange& want = GetParam().expected;
  // The before and after announcements must carry the same kind, index and count.
  for (const auto* seen : {&before[0], &after[0]}) {
    EXPECT_EQ(seen->change.kind, want.kind);
    EXPECT_EQ(seen->change.index, want.index);
    EXPECT_EQ(seen->change.count, want.count);
  }
  // The before snapshot must still show the assigned elements, so before-callbacks run ahead of
  // the mutation.
  EXPECT_EQ(before[0].items, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(after[0].items, GetParam().after);
}

using K = ListChange::Kind;
// Expected values traced from 10,20,30: insert(99) is reported at index 3 (the old size), assign
// of two elements is a Reset with count 2 (the new size), and clear is a Reset with count 0.
// Refresh reports count 3 and leaves the elements unchanged.
INSTANTIATE_TEST_SUITE_P(
    EveryMutation, ObservableListAnnouncements,
    ::testing::Values(ListCase{"add", [](auto& l) { l.add(40); }, {K::Inserted, 3, 1}, {10, 20, 30, 40}},
                      ListCase{"insertFront", [](auto& l) { l.insert(0, 5); }, {K::Inserted, 0, 1}, {5, 10, 20, 30}},
                      // An index past the end is announced where the element really goes.
                      ListCase{"insertPastEnd", [](auto& l) { l.insert(99, 5); }, {K::Inserted, 3, 1}, {10, 20, 30, 5}},
                      ListCase{"removeAt", [](auto& l) { l.removeAt(1); }, {K::Removed, 1, 1}, {10, 30}},
                      ListCase{"removeFirst",
                               [](auto& l) { l.removeFirst([](int v) { return v == 30; }); },
                               {K::Removed, 2, 1},
                               {10, 20}},
                      ListCase{"replaceAt", [](auto& l) { l.replaceAt(2, 33); }, {K::Replaced, 2, 1}, {10, 20, 33}},
                      ListCase{"assign",
                               [](auto& l) {
                                 l.assign({1, 2});
                               },
                               {K::Reset, 0, 2},
                               {1, 2}},
                      ListCase{"clear", [](auto& l) { l.clear(); }, {K::Reset, 0, 0}, {}},
                      ListCase{"refresh", [](auto& l) { l.refresh(); }, {K::Refresh, 0, 3}, {10, 20, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// The list has one element, so index 5 is out of range for both removeAt and replaceAt, and no
// element equals 9. None of these may announce anything, and removeFirst reports false.
TEST(ObservableListAnnouncements, NothingIsAnnouncedForAMutationThatDoesNothing) {
  ObservableList<int> list;
  list.add(1);
  int calls = 0;
  auto b = list.subscribeAboutToChange([&](const ListChange&) { ++calls; });
  auto a = list.subscribe([&](const ListChange&) { ++calls; });
  list.removeAt(5);
  list.replaceAt(5, 2);
  EXPECT_FALSE(list.removeFirst([](int v) { return v == 9; }));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace kelvora
