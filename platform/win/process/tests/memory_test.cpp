#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/winapi.h"

namespace {

bool AllZero(const void* p, SIZE_T n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (SIZE_T i = 0; i < n; ++i) {
    if (bytes[i]) return false;
  }
  return true;
}

// Pages of the `bytes` from `block` (widened to whole pages) that are in memory.
SIZE_T ResidentPages(const void* block, SIZE_T bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(block) / page * page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes + page - 1) / page * page;
  std::vector<unsigned char> resident((end - first) / page);
  if (mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) return static_cast<SIZE_T>(-1);
  return static_cast<SIZE_T>(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

TEST(Heap, SizesAreExactAndZeroingHolds) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  auto* block = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 37));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
  EXPECT_TRUE(AllZero(block, 37));
  EXPECT_EQ(HeapSize(heap, 0, block), 37u);
  std::memset(block, 'k', 37);

  block = static_cast<char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 5000));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 5000u);
  EXPECT_EQ(std::string(block, 37), std::string(37, 'k'));
  EXPECT_TRUE(AllZero(block + 37, 5000 - 37));

  block = static_cast<char*>(HeapReAlloc(heap, 0, block, 3));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 3u);
  EXPECT_EQ(std::string(block, 3), "kkk");
  EXPECT_TRUE(HeapFree(heap, 0, block));

  void* empty = HeapAlloc(heap, 0, 0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, empty), 0u);
  EXPECT_TRUE(HeapFree(heap, 0, empty));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
}

// Blocks of a megabyte and more have pages of their own; resizing keeps the
// bytes and zero-fills what it adds, also the bytes a shrink left behind in
// the last page, and a block may cross between the two kinds.
TEST(Heap, LargeBlocksResizeKeepingTheirBytes) {
  HANDLE heap = GetProcessHeap();
  const SIZE_T mb = SIZE_T{1} << 20;
  const SIZE_T sizes[] = {3 * mb + 5, 3 * mb + 16 * 1024 + 7, 2 * mb + 3, 3 * mb, 1000, 2 * mb};
  auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizes[0]));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
  EXPECT_TRUE(AllZero(block, sizes[0]));
  std::memset(block, 'k', sizes[0]);
  SIZE_T filled = sizes[0];
  for (SIZE_T size : sizes) {
    block = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(HeapSize(heap, 0, block), size);
    const SIZE_T kept = filled < size ? filled : size;
    EXPECT_EQ(std::count(block, block + kept, 'k'), static_cast<std::ptrdiff_t>(kept)) << size;
    EXPECT_TRUE(AllZero(block + kept, size - kept)) << size;
    std::memset(block, 'k', size);
    filled = size;
  }
  EXPECT_TRUE(HeapFree(heap, 0, block));
}

// A freed large block's pages may serve the next one, which still reads as
// zero, up to its end and after it grows.
TEST(Heap, LargeBlocksAfterFreedOnesAreZero) {
  HANDLE heap = GetProcessHeap();
  const SIZE_T mb = SIZE_T{1} << 20;
  const SIZE_T sizes[] = {3 * mb, 2 * mb + 5, 3 * mb + 7, 5 * mb};
  for (SIZE_T size : sizes) {
    auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_TRUE(AllZero(block, size)) << size;
    block = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, size + mb));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_TRUE(AllZero(block, size + mb)) << size;
    std::memset(block, 'k', size + mb);
    EXPECT_TRUE(HeapFree(heap, 0, block));
  }
}

// A zero-filled block that takes the pages of a freed one clears those of
// them in memory and drops the rest, so that it is zero without bringing in
// pages nobody wrote (a size no other test asks for, so that the freed
// block's pages are the ones taken).
TEST(Heap, AZeroFilledBlockOverFreedPagesBringsInNoneItDoesNotNeed) {
  HANDLE heap = GetProcessHeap();
  constexpr SIZE_T kBytes = (SIZE_T{23} << 20) + 11;
  auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kBytes));
  ASSERT_NE(block, nullptr);
  block[0] = 'k';
  block[kBytes / 2] = 'k';
  block[kBytes - 1] = 'k';
  // Pages an earlier run read (and so mapped) are in memory too.
  const SIZE_T inMemory = ResidentPages(block, kBytes);
  ASSERT_TRUE(HeapFree(heap, 0, block));
  block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kBytes));
  ASSERT_NE(block, nullptr);
  EXPECT_LE(ResidentPages(block, kBytes), std::max<SIZE_T>(inMemory, 4));
  EXPECT_TRUE(AllZero(block, kBytes));
  EXPECT_TRUE(HeapFree(heap, 0, block));
}

// Freed blocks with pages of their own, written all over, serve the next
// ones: a zero-filled block over their pages reads as zero throughout.
TEST(Heap, ZeroFilledBlocksOverWrittenFreedPagesReadAsZero) {
  HANDLE heap = GetProcessHeap();
  for (const SIZE_T bytes : {(SIZE_T{32} << 10) + 1, (SIZE_T{331} << 10) + 7, (SIZE_T{2} << 20) + 3}) {
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 3; ++i) {
      auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes));
      ASSERT_NE(block, nullptr) << bytes;
      std::memset(block, 'k', bytes);
      blocks.push_back(block);
    }
    for (unsigned char* block : blocks) ASSERT_TRUE(HeapFree(heap, 0, block));
    for (unsigned char*& block : blocks) {
      block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes));
      ASSERT_NE(block, nullptr) << bytes;
      EXPECT_TRUE(AllZero(block, bytes)) << bytes;
    }
    for (unsigned char* block : blocks) EXPECT_TRUE(HeapFree(heap, 0, block));
  }
}

// Freed blocks with pages of their own serve the next blocks of their sizes
// with their pages in place, whatever order the sizes come back in: tables
// loaded again bring in no page and give none back.
TEST(Heap, FreedBlocksServeTheNextOfTheirSizeWithTheirPagesInPlace) {
  HANDLE heap = GetProcessHeap();
  const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  SIZE_T sizes[] = {(SIZE_T{41} << 10) + 123, (SIZE_T{53} << 10) + 77, (SIZE_T{301} << 10) + 5};
  for (int round = 0; round < 3; ++round) {
    std::vector<unsigned char*> blocks;
    for (const SIZE_T bytes : sizes) {
      auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes));
      ASSERT_NE(block, nullptr);
      if (round > 0) {
        // Every page the block spans was written in the round before (looked
        // at before reading, which would bring in pages that read as zero).
        const SIZE_T spanned = (reinterpret_cast<uintptr_t>(block) % page + bytes + page - 1) / page;
        EXPECT_EQ(ResidentPages(block, bytes), spanned) << bytes << " bytes, round " << round;
      }
      EXPECT_TRUE(AllZero(block, bytes)) << bytes;
      std::memset(block, 'k', bytes);
      blocks.push_back(block);
    }
    for (unsigned char* block : blocks) ASSERT_TRUE(HeapFree(heap, 0, block));
    // The next round asks for the sizes in another order.
    std::rotate(std::begin(sizes), std::begin(sizes) + 1, std::end(sizes));
  }
}

// Zero-filled blocks of 32 KiB and more have pages of their own, the others
// come from the C heap; a resize with or without zeroing may cross between
// the kinds and keeps the bytes, a zero-filled one zeroing what it adds.
TEST(Heap, ZeroFilledBlocksCrossBetweenKindsKeepingTheirBytes) {
  HANDLE heap = GetProcessHeap();
  const SIZE_T kb = 1024;
  struct Step {
    DWORD flags;
    SIZE_T size;
  };
  const Step steps[] = {{HEAP_ZERO_MEMORY, 30 * kb}, {HEAP_ZERO_MEMORY, 32 * kb},  {HEAP_ZERO_MEMORY, 300 * kb + 3},
                        {0, 200 * kb},               {HEAP_ZERO_MEMORY, 2048 * kb}, {HEAP_ZERO_MEMORY, 100 * kb + 1},
                        {0, 70 * kb},                {HEAP_ZERO_MEMORY, 90 * kb},   {HEAP_ZERO_MEMORY, 5}};
  auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 100 * kb));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllZero(block, 100 * kb));
  std::memset(block, 'k', 100 * kb);
  SIZE_T filled = 100 * kb;
  for (const Step& step : steps) {
    block = static_cast<unsigned char*>(HeapReAlloc(heap, step.flags, block, step.size));
    ASSERT_NE(block, nullptr) << step.size;
    EXPECT_EQ(HeapSize(heap, 0, block), step.size);
    const SIZE_T kept = std::min(filled, step.size);
    EXPECT_EQ(std::count(block, block + kept, 'k'), static_cast<std::ptrdiff_t>(kept)) << step.size;
    if (step.flags & HEAP_ZERO_MEMORY) EXPECT_TRUE(AllZero(block + kept, step.size - kept)) << step.size;
    std::memset(block, 'k', step.size);
    filled = step.size;
  }
  EXPECT_TRUE(HeapFree(heap, 0, block));
}

#if defined(__SANITIZE_ADDRESS__)
// Large blocks live in pages of the heap's own mapping, which the sanitizer is told about: a byte
// past the payload, or any byte of a freed block, is reported.
TEST(HeapDeathTest, TheSanitizerSeesPastALargeBlockAndIntoAFreedOne) {
  // Each death runs in a program started afresh: a child forked from a process whose other
  // threads (the window system's, after an earlier test or a repeat) hold the sanitizer's locks
  // dies in its report instead of making it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr SIZE_T kBytes = (SIZE_T{3} << 20) + 5;
  auto* block = static_cast<volatile char*>(HeapAlloc(GetProcessHeap(), 0, kBytes));
  ASSERT_NE(block, nullptr);
  block[kBytes - 1] = 1;
  EXPECT_DEATH(block[kBytes] = 1, "use-after-poison");
  auto* grown = static_cast<volatile char*>(HeapReAlloc(GetProcessHeap(), 0, const_cast<char*>(block), kBytes + 100));
  ASSERT_NE(grown, nullptr);
  grown[kBytes + 99] = 1;
  EXPECT_DEATH(grown[kBytes + 100] = 1, "use-after-poison");
  HeapFree(GetProcessHeap(), 0, const_cast<char*>(grown));
  EXPECT_DEATH(grown[0] = 1, "use-after-poison");
  // A zero-filled block with pages of its own under a megabyte.
  constexpr SIZE_T kZeroed = (SIZE_T{100} << 10) + 5;
  auto* zeroed = static_cast<volatile char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kZeroed));
  ASSERT_NE(zeroed, nullptr);
  zeroed[kZeroed - 1] = 1;
  EXPECT_DEATH(zeroed[kZeroed] = 1, "AddressSanitizer");
  HeapFree(GetProcessHeap(), 0, const_cast<char*>(zeroed));
}
#endif

TEST(Heap, ImpossibleSizesFailWithoutCrashing) {
  HANDLE heap = GetProcessHeap();
  EXPECT_EQ(HeapAlloc(heap, 0, static_cast<SIZE_T>(-1)), nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, static_cast<SIZE_T>(-1) - 8), nullptr);
  void* block = HeapAlloc(heap, 0, 16);
  EXPECT_EQ(HeapReAlloc(heap, 0, block, static_cast<SIZE_T>(-1)), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 16u) << "a failed resize must leave the block alone";
  HeapFree(heap, 0, block);
}

TEST(GlobalMemory, MovableBlocksLockToTheirBytes) {
  HGLOBAL memory = GlobalAlloc(GHND, 100);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GlobalSize(memory), 100u);
  void* bytes = GlobalLock(memory);
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(AllZero(bytes, 100));
  SetLastError(1);
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(VirtualMemory, ReserveCommitDecommitRelease) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  const SIZE_T page = info.dwPageSize;
  const SIZE_T size = 16 * page;

  auto* base = static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_TOP_DOWN, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % info.dwAllocationGranularity, 0u);

  // Committing a range that straddles a page boundary commits both pages.
  auto* piece = static_cast<unsigned char*>(VirtualAlloc(base + 2 * page + 10, page, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_EQ(piece, base + 2 * page);
  EXPECT_TRUE(AllZero(piece, 2 * page));
  std::memset(piece, 0xAB, 2 * page);

  // Committing again keeps the bytes; decommitting and committing zeroes them.
  ASSERT_EQ(VirtualAlloc(base + 2 * page, page, MEM_COMMIT, PAGE_READWRITE), piece);
  EXPECT_EQ(piece[0], 0xAB);
  EXPECT_TRUE(VirtualFree(base + 2 * page, page, MEM_DECOMMIT));
  ASSERT_EQ(VirtualAlloc(base + 2 * page, page, MEM_COMMIT, PAGE_READWRITE), piece);
  EXPECT_TRUE(AllZero(piece, page));
  EXPECT_EQ(piece[page], 0xAB) << "the neighbouring page was not decommitted";

  EXPECT_TRUE(VirtualFree(base, 0, MEM_DECOMMIT));
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
}

TEST(VirtualMemory, CommitAtOnceGivesZeroedWritableMemory) {
  const SIZE_T size = 100'000;
  auto* bytes = static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(AllZero(bytes, size));
  bytes[size - 1] = 1;
  EXPECT_TRUE(VirtualFree(bytes, 0, MEM_RELEASE));
}

TEST(VirtualMemory, RefusesBadRequests) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  auto* base = static_cast<unsigned char*>(VirtualAlloc(nullptr, 4 * info.dwPageSize, MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(base, nullptr);
  struct Case {
    const char* what;
    bool (*call)(unsigned char* base, SIZE_T page);
    DWORD error;
  } cases[] = {
      {"zero bytes", [](unsigned char*, SIZE_T) { return VirtualAlloc(nullptr, 0, MEM_COMMIT, PAGE_READWRITE) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"unknown protection",
       [](unsigned char*, SIZE_T p) { return VirtualAlloc(nullptr, p, MEM_COMMIT, 0x40) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"no reserve or commit",
       [](unsigned char*, SIZE_T p) { return VirtualAlloc(nullptr, p, MEM_TOP_DOWN, PAGE_READWRITE) != nullptr; },
       ERROR_INVALID_PARAMETER},
      {"commit past the reservation",
       [](unsigned char* b, SIZE_T p) { return VirtualAlloc(b + 3 * p, 2 * p, MEM_COMMIT, PAGE_READWRITE) != nullptr; },
       ERROR_INVALID_ADDRESS},
      {"release with a size", [](unsigned char* b, SIZE_T p) { return VirtualFree(b, p, MEM_RELEASE) != FALSE; },
       ERROR_INVALID_PARAMETER},
      {"release inside", [](unsigned char* b, SIZE_T p) { return VirtualFree(b + p, 0, MEM_RELEASE) != FALSE; },
       ERROR_INVALID_PARAMETER},
      {"decommit past the reservation",
       [](unsigned char* b, SIZE_T p) { return VirtualFree(b + 3 * p, 2 * p, MEM_DECOMMIT) != FALSE; },
       ERROR_INVALID_ADDRESS},
      {"both free kinds",
       [](unsigned char* b, SIZE_T) { return VirtualFree(b, 0, MEM_RELEASE | MEM_DECOMMIT) != FALSE; },
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call(base, info.dwPageSize)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(base, 0, MEM_RELEASE)) << "released twice";
}

TEST(SystemInfo, DescribesTheMachine) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  EXPECT_GE(info.dwPageSize, 4096u);
  EXPECT_EQ(info.dwPageSize & (info.dwPageSize - 1), 0u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_NE(info.dwActiveProcessorMask, 0u);

  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof status);
  EXPECT_GT(status.dwTotalPhys, 0u);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
}

}  // namespace
