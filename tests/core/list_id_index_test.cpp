/*
 * Checks ListIdIndex against a plain walk of an ObservableList after each kind of mutation, and
 * checks that it is cheap to keep up to date. The index is built over the list together with a
 * function that extracts the id, and it is queried after each change with find (a position) and
 * get (a pointer). The second test uses the rebuilds() counter to show that appends, single
 * replacements and removal of the last element are applied in place, while an assign costs exactly
 * one rebuild.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/list_id_index.h"
#include "core/observable.h"

namespace kelvora {
namespace {

// The id is the key the index extracts; the value lets the test tell which element get() returned
// when ids repeat.
struct Item {
  std::string id;
  int value = 0;
};

// What a walk of the list finds: the first element with the id.
std::optional<std::size_t> scan(const ObservableList<Item>& list, const std::string& id) {
  // The loop returns at the first match, so for repeated ids the index must also report the lowest
  // position.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return i;
  }
  return std::nullopt;
}

TEST(ListIdIndexTest, FindsWhatAWalkOfTheListFindsAfterEveryKindOfChange) {
  ObservableList<Item> list;
  ListIdIndex<Item> index(list, [](const Item& i) { return i.id; });
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps share one list and each starts from the state the previous one left. For example,
  // "replace the first of a repeated id" turns c,d,e,b,c into f,d,e,b,c, so find("c") must move
  // from 0 to 4.
  const std::vector<Step> steps{
      {"append",
       [&] {
         list.add({"a", 1});
       }},
      {"append more",
       [&] {
         // The comma operator runs both adds in order, as two separate changes.
         list.add({"b", 2}), list.add({"c", 3});
       }},
      {"insert at the front",
       [&] {
         list.insert(0, {"d", 4});
       }},
      {"insert a repeated id before the first",
       [&] {
         list.insert(0, {"c", 5});
       }},
      {"replace with a new id",
       [&] {
         list.replaceAt(2, {"e", 6});
       }},
      {"replace the first of a repeated id",
       [&] {
         list.replaceAt(0, {"f", 7});
       }},
      {"replace into a repeated id",
       [&] {
         list.replaceAt(1, {"c", 8});
       }},
      {"remove in the middle", [&] { list.removeAt(1); }},
      {"remove the last", [&] { list.removeAt(list.size() - 1); }},
      {"assign",
       [&] {
         list.assign({{"x", 1}, {"y", 2}, {"x", 3}});
       }},
      {"refresh", [&] { list.refresh(); }},
      {"clear", [&] { list.clear(); }},
  };
  for (const Step& step : steps) {
    step.change();
    // "z" is never inserted, so both sides must give nullopt for it after every step.
    for (const char* id : {"a", "b", "c", "d", "e", "f", "x", "y", "z"}) {
      EXPECT_EQ(index.find(id), scan(list, id)) << step.what << ", id " << id;
    }
  }
  const Item* x = nullptr;
  list.assign({{"x", 9}});
  // After an assign, get must return a pointer to the element now in the list, which carries value
  // 9.
  x = index.get("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->value, 9);
  EXPECT_EQ(index.get("missing"), nullptr);
}

TEST(ListIdIndexTest, AppendsAndReplacementsCostOnlyWhatChanged) {
  ObservableList<Item> list;
  ListIdIndex<Item> index(list, [](const Item& i) { return i.id; });
  // Taking the count after construction means any indexing done by the constructor is not counted.
  const auto before = index.rebuilds();
  for (int i = 0; i < 1000; ++i) list.add({"p" + std::to_string(i), i});
  list.replaceAt(500, {"q", 1});
  list.removeAt(list.size() - 1);
  // None of the 1000 appends, the replacement or the removal of the last element may trigger a
  // full rebuild.
  EXPECT_EQ(index.rebuilds(), before);
  EXPECT_EQ(index.find("q"), 500u);
  // "p500" was overwritten by the replacement at 500, and "p999" was the removed last element, so
  // both must be gone from the index.
  EXPECT_EQ(index.find("p500"), std::nullopt);
  EXPECT_EQ(index.find("p999"), std::nullopt);
  list.assign({});  // a whole new list is indexed once
  EXPECT_EQ(index.rebuilds(), before + 1);
}

}  // namespace
}  // namespace kelvora
