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

// The entry points the rest of the program uses.
void* MemAlloc(SIZE_T n);
void MemFree(void* block);
SIZE_T MemSize(const void* block);

// Fault injection for tests: after `allocations` more allocations have
// succeeded, every HeapAllocGuarded fails; a negative count (the default)
// never fails.
void SetHeapFailAfter(int allocations);
