#include "foundation/containers/guarded_heap.h"

#include <atomic>
#include <cstring>

namespace {

constexpr char kGuard[] = {'$', '$', '$', '$'};
constexpr SIZE_T kGuardSize = sizeof(kGuard);
// Room in front of the usable bytes: the guard sits in its last four bytes, and
// the area is as large as the heap's alignment so that the pointer handed out
// stays aligned for any record.
constexpr SIZE_T kFrontArea = 16;
constexpr SIZE_T kOverhead = kFrontArea + kGuardSize;

std::atomic<int> gAllocationsBeforeFailure{-1};

// False when an injected failure is due.
bool TakeAllocation() {
  int left = gAllocationsBeforeFailure.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (left == 0) return false;
    if (gAllocationsBeforeFailure.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return true;
  }
  return true;
}

unsigned char* BlockStart(const void* block) {
  return const_cast<unsigned char*>(static_cast<const unsigned char*>(block)) - kFrontArea;
}

}  // namespace

void* HeapAllocGuarded(SIZE_T n) {
  if (n > static_cast<SIZE_T>(-1) - kOverhead || !TakeAllocation()) return nullptr;
  auto* start = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, n + kOverhead));
  if (!start) return nullptr;
  unsigned char* usable = start + kFrontArea;
  std::memcpy(usable - kGuardSize, kGuard, kGuardSize);
  std::memcpy(usable + n, kGuard, kGuardSize);
  return usable;
}

void* HeapReAllocGuarded(void* block, SIZE_T n) {
  if (!block) return HeapAllocGuarded(n);
  const SIZE_T old = HeapSizeGuarded(block);
  if (n > static_cast<SIZE_T>(-1) - kOverhead || !TakeAllocation()) return nullptr;
  auto* start =
      static_cast<unsigned char*>(HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, BlockStart(block), n + kOverhead));
  if (!start) return nullptr;
  unsigned char* usable = start + kFrontArea;
  // The old end guard now lies inside the usable bytes.
  if (n > old) std::memset(usable + old, 0, n - old < kGuardSize ? n - old : kGuardSize);
  std::memcpy(usable + n, kGuard, kGuardSize);
  return usable;
}

void HeapFreeGuarded(void* block) {
  if (block) HeapFree(GetProcessHeap(), 0, BlockStart(block));
}

SIZE_T HeapSizeGuarded(const void* block) {
  if (!block) return 0;
  const SIZE_T size = HeapSize(GetProcessHeap(), 0, BlockStart(block));
  if (size == static_cast<SIZE_T>(-1) || size < kOverhead) return 0;
  return size - kOverhead;
}

void* MemAlloc(SIZE_T n) { return HeapAllocGuarded(n); }
void* MemReAlloc(void* block, SIZE_T n) { return HeapReAllocGuarded(block, n); }
void MemFree(void* block) { HeapFreeGuarded(block); }
SIZE_T MemSize(const void* block) { return HeapSizeGuarded(block); }

void SetHeapFailAfter(int allocations) { gAllocationsBeforeFailure.store(allocations, std::memory_order_relaxed); }
