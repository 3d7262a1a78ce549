/*
 * Pins down the array's growth, its index rules and its behaviour when memory runs out. Filled
 * builds the small arrays that most tests start from, and Items copies the live elements out so
 * that they can be compared as a vector. Capacity is checked apart from count, because several
 * rules concern slots beyond the count. HeapFailure changes a setting shared by the whole heap, so
 * it is confined to short scopes.
 */
#include "foundation/containers/earray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Record {
  int id;
  char tag[12];
};

// Makes every heap allocation after the first `allocations` fail while alive.
class HeapFailure {
 public:
  explicit HeapFailure(int allocations) { SetHeapFailAfter(allocations); }
  // Minus one lifts the limit again, so code after the guarded scope can allocate normally.
  ~HeapFailure() { SetHeapFailAfter(-1); }
};

std::vector<int> Items(const EArray<int>& a) { return {a.GetData(), a.GetData() + a.GetCount()}; }

EArray<int>* Filled(int growBy, std::initializer_list<int> values) {
  // The caller owns the result and must delete it; the tests hand it to a unique_ptr.
  auto* a = new EArray<int>(growBy);
  for (int v : values) a->Add(v);
  return a;
}

TEST(EArrayTest, CapacityDoublesFromTheGrowBy) {
  struct Case {
    int growBy;
    int initial;
    std::vector<std::pair<int, int>> capacityAfterAdds;  // (adds so far, capacity)
  };
  // Each pair is checked on the same growing array, so the add counts must ascend within a case.
  // With a grow-by of 20, add 21 is the first that does not fit and takes the capacity from 20 to
  // 40; add 41 takes it to 80. Zero and negative grow-bys behave as 128.
  const Case cases[] = {
      {20, 20, {{1, 20}, {20, 20}, {21, 40}, {40, 40}, {41, 80}, {81, 160}}},
      {128, 128, {{129, 256}, {257, 512}}},
      {1, 1, {{1, 1}, {2, 2}, {3, 4}, {5, 8}}},
      {0, 128, {{128, 128}, {129, 256}, {257, 512}}},
      {-5, 128, {{129, 256}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.growBy);
    EArray<int> a(c.growBy);
    EXPECT_EQ(a.GetCapacity(), c.initial);
    int added = 0;
    for (const auto& [adds, capacity] : c.capacityAfterAdds) {
      // Add returns the index of the new item, which is the count before the call.
      for (; added < adds; ++added) ASSERT_EQ(a.Add(added * 3), added);
      EXPECT_EQ(a.GetCapacity(), capacity) << "after " << adds << " adds";
    }
    for (int i = 0; i < a.GetCount(); ++i) ASSERT_EQ(a.GetData()[i], i * 3);
  }
}

TEST(EArrayTest, RemoveAtAndRemoveLast) {
  struct Case {
    const char* what;
    int index;
    int n;
    std::vector<int> left;
  };
  const Case removeAt[] = {
      {"middle", 1, 2, {0, 3, 4}},
      {"front", 0, 1, {1, 2, 3, 4}},
      {"reaching the end", 3, 2, {0, 1, 2}},
      {"past the end cuts at index", 2, 10, {0, 1}},
      {"n = 0", 1, 0, {0, 1, 2, 3, 4}},
      {"negative n", 1, -3, {0, 1, 2, 3, 4}},
      {"index at count", 5, 1, {0, 1, 2, 3, 4}},
      {"index past count", 9, 1, {0, 1, 2, 3, 4}},
      {"negative index", -1, 2, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : removeAt) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<EArray<int>> a(Filled(4, {0, 1, 2, 3, 4}));
    a->RemoveAt(c.index, c.n);
    EXPECT_EQ(Items(*a), c.left);
  }
  const std::pair<int, std::vector<int>> removeLast[] = {
      {2, {0, 1, 2}}, {5, {}}, {9, {}}, {0, {0, 1, 2, 3, 4}}, {-2, {0, 1, 2, 3, 4}}};
  for (const auto& [n, left] : removeLast) {
    std::unique_ptr<EArray<int>> a(Filled(4, {0, 1, 2, 3, 4}));
    a->RemoveLast(n);
    EXPECT_EQ(Items(*a), left) << "RemoveLast " << n;
  }
}

TEST(EArrayTest, InsertReplaceAndRead) {
  std::unique_ptr<EArray<int>> a(Filled(2, {10, 20}));
  EXPECT_EQ(a->InsertAt(1, 15), 1);  // grows
  EXPECT_EQ(a->InsertAt(0, 5), 0);
  EXPECT_EQ(a->InsertAt(4, 25), 4);  // at the count: appends
  EXPECT_EQ(a->InsertAt(6, 99), -1);
  EXPECT_EQ(a->InsertAt(-1, 99), -1);
  a->SetAt(2, 16);
  // The count is 5, so index 5 is just past the last item and the write is ignored: SetAt never
  // extends the array, while InsertAt accepts the count as an index.
  a->SetAt(5, 99);
  a->SetAt(-1, 99);
  EXPECT_EQ(Items(*a), (std::vector<int>{5, 10, 16, 20, 25}));

  int out = -7;
  EXPECT_TRUE(a->GetAt(3, out));
  EXPECT_EQ(out, 20);
  EXPECT_TRUE(a->GetLast(out));
  EXPECT_EQ(out, 25);
  out = -7;
  EXPECT_FALSE(a->GetAt(5, out));
  a->RemoveAll();
  EXPECT_FALSE(a->GetLast(out));
  // A failed read leaves the output argument as it was, so -7 is still there after both refusals.
  EXPECT_EQ(out, -7);
  // Capacity went from 2 to 4 at the third item and to 8 at the fifth; RemoveAll drops the items
  // but keeps the buffer.
  EXPECT_EQ(a->GetCapacity(), 8);
}

TEST(EArrayTest, AddingAnItemOfTheArrayItselfSurvivesGrowthAndShift) {
  // Room for two records, so the third Add must grow while its argument still refers into the old
  // buffer. The following InsertAt fits in the capacity of 4 and has to shift the very record it
  // is copying.
  EArray<Record> a(2);
  a.Add({1, "one"});
  a.Add({2, "two"});
  EXPECT_EQ(a.Add(a.GetData()[0]), 2);  // the buffer is replaced meanwhile
  EXPECT_EQ(a.InsertAt(0, a.GetData()[1]), 0);  // the source moves up meanwhile
  const int ids[] = {2, 1, 2, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.GetData()[i].id, ids[i]) << i;
  EXPECT_STREQ(a.GetData()[3].tag, "one");
}

TEST(EArrayTest, SetSizeGrowsToSizePlusGrowByAndKeepsItems) {
  std::unique_ptr<EArray<int>> a(Filled(10, {1, 2, 3}));
  EXPECT_EQ(a->SetSize(25), 25);
  // 25 + 10: the requested size plus one grow-by.
  EXPECT_EQ(a->GetCapacity(), 35);
  EXPECT_EQ(a->GetData()[2], 3);
  EXPECT_EQ(a->GetData()[24], 0);  // fresh slots of a grown buffer are zero
  EXPECT_EQ(a->SetSize(2), 2);
  EXPECT_EQ(a->SetSize(3), 3);
  EXPECT_EQ(a->GetData()[2], 3);  // a slot inside the capacity keeps its bytes
  EXPECT_EQ(a->SetSize(-1), -1);
  EXPECT_EQ(a->GetCount(), 3);
  // The grow-by was not changed by SetSize: the next growth adds 10.
  a->SetSize(35);
  // SetSize(35) used up the capacity exactly, so this add has to grow. The result is 35 + 10 = 45,
  // not 70: growth adds the grow-by and does not double whatever capacity is there.
  a->Add(0);
  EXPECT_EQ(a->GetCapacity(), 45);
}

TEST(EArrayTest, FailedAllocationsLeaveTheArrayUnchanged) {
  std::unique_ptr<EArray<int>> a(Filled(2, {7, 8}));
  {
    HeapFailure noMemory(0);
    EXPECT_EQ(a->Add(9), -1);
    EXPECT_EQ(a->InsertAt(0, 9), -1);
    EXPECT_EQ(a->SetSize(5), -1);
    EXPECT_EQ(a->SetSize(2), 2);  // needs no memory
  }
  EXPECT_EQ(Items(*a), (std::vector<int>{7, 8}));
  EXPECT_EQ(a->GetCapacity(), 2);
  EXPECT_EQ(a->Add(9), 2);
  EXPECT_EQ(a->GetCapacity(), 4);

  EArray<int>* empty;
  {
    HeapFailure noMemory(0);
    // The limit does not affect the array object itself, just its buffer. Construction thus ends
    // with capacity 0, and the first Add makes up for it by allocating the initial 20 slots.
    empty = new EArray<int>(20);
  }
  EXPECT_EQ(empty->GetCapacity(), 0);
  EXPECT_EQ(empty->Add(1), 0);
  EXPECT_EQ(empty->GetCapacity(), 20);
  delete empty;
}

}  // namespace
