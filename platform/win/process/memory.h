// Process heap, movable-memory blocks, address-space reservations and system facts.
#pragma once

#include "platform/win/types.h"

#define HEAP_ZERO_MEMORY 0x00000008u

// The one heap there is. Blocks carry a small header that records the size
// asked for, so HeapSize answers exactly that size. Blocks under a megabyte
// come from malloc, and zero-filled ones from calloc up to 32 KiB; larger ones
// have pages of their own that grow in place, fresh pages reading as zero, so
// a zero-filled block brings in only the pages that are written.
HANDLE GetProcessHeap();
// Null when memory is short (no exceptions are raised).
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// Keeps the contents up to the smaller size; with HEAP_ZERO_MEMORY a grown tail
// is zero. Null (the old block untouched) when memory is short.
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes);
// A null block is accepted and ignored.
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
// (SIZE_T)-1 for a pointer that no HeapAlloc returned.
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID block);

// Global memory lives on the same heap; a movable handle is the block's address,
// so GlobalLock returns the handle itself and nothing ever moves.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null on success, the handle when it was not ours.
HGLOBAL GlobalFree(HGLOBAL memory);
LPVOID GlobalLock(HGLOBAL memory);
// FALSE with GetLastError() == NO_ERROR: the block is no longer locked.
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);

#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_DECOMMIT 0x00004000u
#define MEM_RELEASE 0x00008000u
#define MEM_TOP_DOWN 0x00100000u
#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define NO_ERROR 0
#define ERROR_INVALID_ADDRESS 487

// Reservations start on a 64 KiB boundary. MEM_COMMIT alone commits pages of an
// existing reservation (the pages the range touches); pages committed for the
// first time, or again after a decommit, read as zero, while pages already
// committed keep their bytes. MEM_TOP_DOWN is accepted and has no effect.
LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD allocationType, DWORD protect);
// MEM_DECOMMIT: the pages the range touches (size 0 with the base address: the
// whole reservation). MEM_RELEASE: size must be 0 and address the base.
BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD freeType);

struct SYSTEM_INFO {
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwAllocationGranularity;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;
void GetSystemInfo(LPSYSTEM_INFO info);

// Sizes in bytes, clamped to what SIZE_T holds; dwMemoryLoad is a percentage.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;
void GlobalMemoryStatus(LPMEMORYSTATUS status);
