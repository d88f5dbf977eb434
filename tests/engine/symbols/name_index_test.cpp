/*
 * Checks an index from names to addresses, whose lookups ignore case and whose erasures go by the
 * stored text itself. The names live in a NamePool and the index is handed that text, so each test
 * builds both on one allocator. Each Insert follows a Reserve for one entry more than the index
 * holds, and Lookup gathers what ForEach reports.
 */
#include "engine/name_index.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/name_pool.h"

namespace quarx {
namespace {

struct Found {
  std::vector<const char*> names;
  std::vector<TargetAddress> addresses;
};

Found Lookup(const NameIndex& index, std::string_view name) {
  Found found;
  index.ForEach(name, [&](const char* stored, TargetAddress address) {
    found.names.push_back(stored);
    found.addresses.push_back(address);
  });
  return found;
}

// Names that crowd few slots: removals in the middle of long runs of
// probing, across the end of the array, must leave every other name
// reachable.
TEST(NameIndex, RemovalsKeepEveryOtherNameReachable) {
  Allocator alloc;
  NamePool pool(alloc);
  NameIndex index(alloc);
  // The fixed seed makes the same sequence of removals on each run, so a failure can be repeated.
  std::mt19937 random(99);
  std::vector<std::string_view> live;
  std::set<std::string> gone;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "N" + std::to_string(i);
    const char* stored = pool.Store(name);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(index.Reserve(static_cast<std::uint32_t>(live.size() + 1)));
    index.Insert({stored, name.size()}, {0, static_cast<std::uint16_t>(i)});
    live.emplace_back(stored, name.size());
    if (random() % 3 == 0) {  // drop a random live one
      std::size_t at = random() % live.size();
      index.Erase(live[at]);
      // The view still reads the pool's text after the entry has left the index.
      gone.insert(std::string(live[at]));
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  for (std::string_view name : live) {
    Found found = Lookup(index, name);
    ASSERT_EQ(found.names.size(), 1u) << name;
    // This compares pointers, not spelling: the index must give back the pool's own text.
    EXPECT_EQ(found.names[0], name.data());
  }
  for (const std::string& name : gone) EXPECT_TRUE(Lookup(index, name).names.empty()) << name;
  index.Clear();
  EXPECT_TRUE(Lookup(index, live.front()).names.empty());
}

TEST(NameIndex, OneLookupMeetsEverySpelling) {
  Allocator alloc;
  NamePool pool(alloc);
  NameIndex index(alloc);
  const char* spellings[] = {"Loop", "LOOP", "loop", "LOOPS", "LOO"};
  for (std::uint16_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(index.Reserve(i + 1u));
    index.Insert(pool.Store(spellings[i]), {0, i});
  }
  Found found = Lookup(index, "lOoP");
  // A set, because the order in which the spellings are met is not part of the test.
  std::set<std::string> names(found.names.begin(), found.names.end());
  EXPECT_EQ(names, (std::set<std::string>{"Loop", "LOOP", "loop"}));
  // Only the entry of that very pool text goes.
  index.Erase({found.names[0], 4});
  EXPECT_EQ(Lookup(index, "LOOP").names.size(), 2u);
  EXPECT_EQ(Lookup(index, "loops").names.size(), 1u);
}

}  // namespace
}  // namespace quarx
