// Heap arrays of per-bar values that grow in whole blocks of bars and carry
// the bars before a restart into a new block.
#pragma once

#include "platform/win/winapi.h"

// Makes `block` hold at least `bars` elements of `elementSize` bytes: a block
// that is large enough is kept; otherwise a zero-filled block of `capacity`
// elements replaces it, with the first `keep` elements copied over. False,
// leaving the old block, when memory runs out.
bool GrowValueBlock(void*& block, DWORD elementSize, DWORD bars, DWORD capacity, DWORD keep);
// Elements a block holds.
DWORD ValueBlockElements(const void* block, DWORD elementSize);
