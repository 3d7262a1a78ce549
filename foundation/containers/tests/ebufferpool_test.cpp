/*
 * Exercises a pool that cuts equal blocks out of chunks and serves them through one or two
 * stripes. Each stripe hands out blocks from its current chunk; a chunk that runs dry is let go,
 * and a later Free into it makes it available to a stripe again. The tests follow this from
 * outside, through chunk counts and the distances between returned addresses, which differ by the
 * block size plus 8 bytes for neighbours.
 */
#include "foundation/containers/ebufferpool.h"

#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr DWORD kBlockSize = 8224;
constexpr DWORD kBlocksPerChunk = 32;

DWORD SystemPageSize() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwPageSize;
}

TEST(EBufferPool, BlockSizeRule) {
  const DWORD page = SystemPageSize();
  struct Case {
    DWORD asked;
    bool aligned;
    DWORD size;
  };
  // Aligned sizes make block plus 8 bytes fill whole pages. With 4096-byte pages, asking for 4088
  // gives 4096 in total and stays 4088, while 4089 needs 4097, is rounded up to 8192 and yields
  // 8184.
  const Case cases[] = {
      {0, false, 4088},        {100, false, 100},         {kBlockSize, false, kBlockSize},
      {0, true, page - 8},     {100, true, page - 8},     {page - 8, true, page - 8},
      {page - 7, true, 2 * page - 8},
  };
  for (const Case& c : cases) {
    EBufferPool pool(c.asked, 2, 1, c.aligned);
    EXPECT_EQ(pool.GetBlockSize(), c.size) << c.asked << (c.aligned ? " aligned" : "");
    void* block = pool.Alloc();
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, pool.GetBlockSize());  // the whole block is usable
    pool.Free(block);
  }
}

TEST(EBufferPool, StripesAreOneOrTwo) {
  struct Case {
    DWORD asked;
    int stripes;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{0, 2}}) {
    EBufferPool pool(64, 4, c.asked, false);
    EXPECT_EQ(pool.GetStripeCount(), c.stripes) << c.asked;
    // Every stripe gets its first chunk at construction, before any Alloc.
    EXPECT_EQ(pool.GetChunkCount(), c.stripes) << c.asked;
  }
}

TEST(EBufferPool, ChunkRunsDryIntoANewChunk) {
  EBufferPool pool(kBlockSize, kBlocksPerChunk, 1, false);
  std::vector<BYTE*> blocks;
  for (DWORD i = 0; i < kBlocksPerChunk; ++i) blocks.push_back(static_cast<BYTE*>(pool.Alloc()));
  // The last block of a chunk comes first, then each one before it.
  for (DWORD i = 1; i < kBlocksPerChunk; ++i) EXPECT_EQ(blocks[i - 1] - blocks[i], kBlockSize + 8);
  // Handing out block 32 already brought in the second chunk; the pool does not wait for the next
  // Alloc.
  EXPECT_EQ(pool.GetChunkCount(), 2);

  BYTE* next = static_cast<BYTE*>(pool.Alloc());
  const BYTE* lowest = blocks.back();
  const BYTE* highest = blocks.front();
  EXPECT_TRUE(next < lowest || next > highest);
  EXPECT_EQ(std::set<BYTE*>(blocks.begin(), blocks.end()).count(next), 0u);
}

TEST(EBufferPool, FreedBlocksComeBackLastInFirstOut) {
  EBufferPool pool(64, 8, 1, false);
  void* a = pool.Alloc();
  void* b = pool.Alloc();
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(pool.Alloc(), b);
  EXPECT_EQ(pool.Alloc(), a);
  pool.Free(nullptr);
}

TEST(EBufferPool, StripeTakesQueuedChunkBeforeMakingOne) {
  EBufferPool pool(kBlockSize, kBlocksPerChunk, 1, false);
  std::vector<void*> first;
  for (DWORD i = 0; i < kBlocksPerChunk; ++i) first.push_back(pool.Alloc());
  ASSERT_EQ(pool.GetChunkCount(), 2);  // the first chunk is full and serves no stripe

  // This free block puts the full first chunk back in line. The 32 allocations below empty the
  // second chunk, whose stripe then takes the first one back instead of making a third. Its one
  // free block is `freed`, so the next Alloc returns that, runs the chunk dry and creates chunk 3.
  void* freed = first[5];
  pool.Free(freed);
  for (DWORD i = 0; i < kBlocksPerChunk; ++i) ASSERT_NE(pool.Alloc(), nullptr);
  EXPECT_EQ(pool.GetChunkCount(), 2);  // the second ran dry and took the first back
  EXPECT_EQ(pool.Alloc(), freed);
  EXPECT_EQ(pool.GetChunkCount(), 3);  // the first ran dry again
}

TEST(EBufferPool, TwoStripesTakeTurns) {
  EBufferPool pool(64, 4, 2, false);
  BYTE* a = static_cast<BYTE*>(pool.Alloc());
  BYTE* b = static_cast<BYTE*>(pool.Alloc());
  BYTE* c = static_cast<BYTE*>(pool.Alloc());
  EXPECT_EQ(a - c, 64 + 8);  // stripes 0, 1, 0
  EXPECT_NE(b - a, 64 + 8);
  EXPECT_NE(a - b, 64 + 8);
}

TEST(EBufferPool, FreeAllReturnsEveryChunk) {
  EBufferPool pool(64, 2, 1, false);
  for (int i = 0; i < 7; ++i) ASSERT_NE(pool.Alloc(), nullptr);
  // Two blocks per chunk: allocations 2, 4 and 6 each empty a chunk and bring in another, giving 1
  // + 3 = 4.
  EXPECT_EQ(pool.GetChunkCount(), 4);
  pool.FreeAll();
  EXPECT_EQ(pool.GetChunkCount(), 0);
  // FreeAll does not wait for the seven outstanding blocks, and the pool makes no new chunk
  // afterwards.
  EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(EBufferPool, ChunksThatCannotBeMadeLeaveNoStripe) {
  EBufferPool empty(64, 0, 1, false);
  EXPECT_EQ(empty.GetStripeCount(), 0);
  EXPECT_EQ(empty.Alloc(), nullptr);
  // Four blocks of 0x80000000 + 8 bytes exceed 32 bits; computed in a DWORD the total would wrap
  // to 32 and look affordable.
  EBufferPool huge(0x80000000u, 4, 1, false);
  EXPECT_EQ(huge.GetStripeCount(), 0);
  EXPECT_EQ(huge.Alloc(), nullptr);
}

}  // namespace
