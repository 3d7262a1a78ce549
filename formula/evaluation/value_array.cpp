#include "formula/evaluation/value_array.h"

#include <cstring>

#include "foundation/containers/guarded_heap.h"

DWORD ValueBlockElements(const void* block, DWORD elementSize) {
  if (!block || elementSize == 0) return 0;
  const SIZE_T elements = MemSize(block) / elementSize;
  return elements > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(elements);
}

bool GrowValueBlock(void*& block, DWORD elementSize, DWORD bars, DWORD capacity, DWORD keep) {
  if (block && ValueBlockElements(block, elementSize) >= bars) return true;
  const SIZE_T bytes = static_cast<SIZE_T>(capacity) * elementSize;
  if (block && keep > 0) {
    // A live series grows by one step at a time: resizing in place spares
    // copying (and touching) the bars carried over, which a fresh block of a
    // long series would cost at every step.
    const DWORD old = ValueBlockElements(block, elementSize);
    auto* grown = static_cast<unsigned char*>(MemReAlloc(block, bytes));
    if (!grown) return false;
    // From `keep` on the block reads as a new one: zero.
    const DWORD held = old < capacity ? old : capacity;
    if (held > keep) {
      std::memset(grown + static_cast<SIZE_T>(keep) * elementSize, 0, static_cast<SIZE_T>(held - keep) * elementSize);
    }
    block = grown;
    return true;
  }
  void* grown = MemAlloc(bytes);
  if (!grown) return false;
  MemFree(block);
  block = grown;
  return true;
}
