// The program-wide heap: zero-filled blocks from the process heap, each with a
// four-byte guard "$$$$" right before and right after the usable bytes. The
// guards are markers for a memory inspector; nothing reads them back.
#pragma once

#include "platform/win/winapi.h"

// n zero-filled usable bytes, or null when the heap has no room (or n is so
// large that the guards would not fit). The pointer keeps the heap's alignment.
void* HeapAllocGuarded(SIZE_T n);
// Frees a block of HeapAllocGuarded; null is ignored.
void HeapFreeGuarded(void* block);
// Usable size of a block of HeapAllocGuarded, at least the n asked for; 0 for null.
SIZE_T HeapSizeGuarded(const void* block);
// Resizes a block of HeapAllocGuarded to n usable bytes, possibly moving it:
// the first min(old, n) bytes are kept, bytes added at the end are zero, the
// guards stand around the new size. Null (the old block left as it was) when
// the heap has no room; a null block is allocated afresh.
void* HeapReAllocGuarded(void* block, SIZE_T n);

// The entry points the rest of the program uses.
void* MemAlloc(SIZE_T n);
void* MemReAlloc(void* block, SIZE_T n);
void MemFree(void* block);
SIZE_T MemSize(const void* block);

// Fault injection for tests: after `allocations` more allocations have
// succeeded, every HeapAllocGuarded fails; a negative count (the default)
// never fails.
void SetHeapFailAfter(int allocations);
