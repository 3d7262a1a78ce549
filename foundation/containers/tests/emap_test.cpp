/*
 * Checks a hash map that allocates its bucket table on demand, takes nodes from blocks and gives
 * the table up when the last key goes. Keys are pointer-like numbers, mostly 16 apart, since the
 * low four bits do not help to choose a bucket. Table presence, hash size and count are checked
 * beside the lookups, because the map must stay usable through emptying, refilling and failed
 * allocations.
 */
#include "foundation/containers/emap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Map = EMap<uintptr_t, uintptr_t>;

// Lets the given number of heap allocations succeed and fails later ones until the scope ends; -1
// removes the limit. The setting is global, so it affects whatever map allocates meanwhile.
class HeapFailure {
 public:
  explicit HeapFailure(int allocations) { SetHeapFailAfter(allocations); }
  ~HeapFailure() { SetHeapFailAfter(-1); }
};

TEST(EMapTest, NewMapAnswersWithoutAllocating) {
  Map map(10);
  uintptr_t value = 5;
  EXPECT_FALSE(map.Lookup(0x1000, value));
  EXPECT_FALSE(map.RemoveKey(0x1000));
  EXPECT_EQ(value, 5u);
  EXPECT_FALSE(map.HasHashTable());
  EXPECT_EQ(map.GetHashSize(), Map::kDefaultHashSize);
}

TEST(EMapTest, KeysSharingABucketAreAllFound) {
  // 0x1000 and 0x1008 differ in the low four bits; 0x1000 + 16 * 17 wraps to
  // the same bucket of 17.
  const uintptr_t keys[] = {0x1000, 0x1008, 0x1000 + 16 * 17, 0x100F};
  // Without their low four bits the keys are 256, 256, 273 and 256, all 1 modulo 17, so they share
  // one bucket. Blocks of two nodes make the four keys need a second block as well.
  Map map(2);
  for (uintptr_t k : keys) map[k] = k * 2;
  for (uintptr_t k : keys) {
    uintptr_t value = 0;
    EXPECT_TRUE(map.Lookup(k, value)) << std::hex << k;
    EXPECT_EQ(value, k * 2);
  }
  EXPECT_TRUE(map.RemoveKey(0x1008));
  uintptr_t value = 0;
  EXPECT_FALSE(map.Lookup(0x1008, value));
  EXPECT_TRUE(map.Lookup(0x1000 + 16 * 17, value));
  EXPECT_EQ(map[0x1000], 0x2000u);  // an existing key keeps its value
  EXPECT_EQ(map.GetCount(), 3);
}

TEST(EMapTest, EmptiesAtZeroAndRefillsWithTheSameHashSize) {
  Map map(10);
  ASSERT_TRUE(map.InitHashTable(131, false));
  // Each round ends with an empty map, so rounds two and three show that a table built anew still
  // has 131 buckets and not the default number.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Pointer-like keys, 16 apart, as window objects and handles are.
    for (uintptr_t i = 1; i <= 95; ++i) ASSERT_TRUE(map.SetAt(i * 16, i));
    EXPECT_TRUE(map.HasHashTable());
    EXPECT_EQ(map.GetHashSize(), 131u);
    EXPECT_EQ(map.GetCount(), 95);
    // Remove in an order other than insertion, checking the survivors midway.
    for (uintptr_t i = 1; i <= 95; i += 2) ASSERT_TRUE(map.RemoveKey(i * 16));
    for (uintptr_t i = 1; i <= 95; ++i) {
      uintptr_t value = 0;
      ASSERT_EQ(map.Lookup(i * 16, value), i % 2 == 0) << i;
      if (i % 2 == 0) {
        EXPECT_EQ(value, i);
      }
    }
    for (uintptr_t i = 94; i >= 2; i -= 2) {
      ASSERT_TRUE(map.RemoveKey(i * 16));
      // Key 2 * 16 is the last survivor; the table must be there until it is removed and gone
      // right after.
      EXPECT_EQ(map.HasHashTable(), i != 2);
    }
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_FALSE(map.RemoveKey(16));
  }
}

TEST(EMapTest, RemovedNodesAreReusedBeforeANewBlock) {
  Map map(4);
  for (uintptr_t k = 1; k <= 4; ++k) map[k << 4] = k;  // one full block
  ASSERT_TRUE(map.RemoveKey(2 << 4));
  HeapFailure noMemory(0);
  EXPECT_TRUE(map.SetAt(9 << 4, 9));  // the freed node, no allocation
  EXPECT_FALSE(map.SetAt(10 << 4, 10));  // needs a second block
  // Three survivors plus the reused node; the refused key is not counted.
  EXPECT_EQ(map.GetCount(), 4);
}

TEST(EMapTest, FailedAllocationsFailTheInsert) {
  struct Case {
    const char* what;
    int allocationsThatSucceed;
  };
  // The first insert allocates the bucket table and then a node block, so allowing 0 or 1
  // allocations picks which of the two fails.
  const Case cases[] = {{"bucket table", 0}, {"node block", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Map map(10);
    {
      HeapFailure failure(c.allocationsThatSucceed);
      EXPECT_FALSE(map.SetAt(0x40, 1));
      map[0x50] = 7;  // lands in a spare slot, not in the map
    }
    uintptr_t value = 0;
    EXPECT_FALSE(map.Lookup(0x50, value));
    EXPECT_EQ(map.GetCount(), 0);
    // In the second case the table had already been made; a map left with no keys must give it
    // back.
    EXPECT_FALSE(map.HasHashTable());
    EXPECT_TRUE(map.SetAt(0x40, 1));
    EXPECT_TRUE(map.Lookup(0x40, value));
  }
}

TEST(EMapTest, InitHashTableOnlyWhileEmpty) {
  EMap<void*, int> map(10);
  EXPECT_FALSE(map.InitHashTable(0, true));
  EXPECT_TRUE(map.InitHashTable(31, true));
  EXPECT_TRUE(map.HasHashTable());
  int slot;
  map[&slot] = 3;
  // A key is stored now, and its bucket depends on the hash size, so a change of size is refused.
  EXPECT_FALSE(map.InitHashTable(131, true));
  EXPECT_EQ(map.GetHashSize(), 31u);
  EXPECT_EQ(map[&slot], 3);
}

}  // namespace
