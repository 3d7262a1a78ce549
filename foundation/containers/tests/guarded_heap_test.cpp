/*
 * Checks heap blocks that are zero-filled and bracketed by four '$' bytes on each side. The tests
 * read the guards directly, just before the block and right after the requested length, so they
 * also fix where the guards lie. SetHeapFailAfter is global state and must be set back to -1
 * before ordinary allocations are expected to work.
 */
#include "foundation/containers/guarded_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(GuardedHeapTest, ZeroFilledGuardedAndAligned) {
  for (SIZE_T n : {SIZE_T{0}, SIZE_T{1}, SIZE_T{7}, SIZE_T{64}, SIZE_T{4099}}) {
    auto* block = static_cast<unsigned char*>(MemAlloc(n));
    ASSERT_NE(block, nullptr) << n;
    EXPECT_GE(MemSize(block), n);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(std::memcmp(block - 4, "$$$$", 4), 0) << n;
    EXPECT_EQ(std::memcmp(block + n, "$$$$", 4), 0) << n;
    for (SIZE_T i = 0; i < n; ++i) ASSERT_EQ(block[i], 0) << n << " at " << i;
    MemFree(block);
  }
}

TEST(GuardedHeapTest, ResizingKeepsTheBytesAndMovesTheGuards) {
  // Growth comes first, then shrinking, so the trailing guard has to move both ways.
  const SIZE_T sizes[] = {5000, 3 << 20, (3 << 20) + 4099, 100, 7};
  SIZE_T filled = 37;
  auto* block = static_cast<unsigned char*>(MemAlloc(filled));
  ASSERT_NE(block, nullptr);
  std::memset(block, 'k', filled);
  for (SIZE_T n : sizes) {
    block = static_cast<unsigned char*>(MemReAlloc(block, n));
    ASSERT_NE(block, nullptr) << n;
    EXPECT_GE(MemSize(block), n);
    EXPECT_EQ(std::memcmp(block - 4, "$$$$", 4), 0) << n;
    EXPECT_EQ(std::memcmp(block + n, "$$$$", 4), 0) << n;
    const SIZE_T kept = filled < n ? filled : n;
    // Growing from 37 to 5000 must keep 'k' in bytes 0 to 36 and zero the rest.
    for (SIZE_T i = 0; i < n; ++i) ASSERT_EQ(block[i], i < kept ? 'k' : 0) << n << " at " << i;
    // Refilling the whole block makes any stale or lost byte visible after the next resize.
    std::memset(block, 'k', n);
    filled = n;
  }
  SetHeapFailAfter(0);
  EXPECT_EQ(MemReAlloc(block, 9000), nullptr);
  SetHeapFailAfter(-1);
  EXPECT_EQ(MemSize(block), 7u) << "a refused resize leaves the block";
  MemFree(block);
}

TEST(GuardedHeapTest, RefusalsAreNullNotCrashes) {
  // Adding the two guards, 8 bytes, to the largest size would wrap to 7 and give a tiny block.
  EXPECT_EQ(MemAlloc(static_cast<SIZE_T>(-1)), nullptr);
  EXPECT_EQ(MemAlloc(static_cast<SIZE_T>(-1) - 8), nullptr);
  EXPECT_EQ(MemSize(nullptr), 0u);
  MemFree(nullptr);

  SetHeapFailAfter(1);
  void* first = MemAlloc(8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(MemAlloc(8), nullptr);
  SetHeapFailAfter(-1);
  void* again = MemAlloc(8);
  EXPECT_NE(again, nullptr);
  MemFree(first);
  MemFree(again);
}

}  // namespace
