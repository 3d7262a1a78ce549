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
  void* grown = MemAlloc(static_cast<SIZE_T>(capacity) * elementSize);
  if (!grown) return false;
  if (block) {
    const DWORD old = ValueBlockElements(block, elementSize);
    const DWORD carried = keep < old ? keep : old;
    std::memcpy(grown, block, static_cast<SIZE_T>(carried) * elementSize);
    MemFree(block);
  }
  block = grown;
  return true;
}
