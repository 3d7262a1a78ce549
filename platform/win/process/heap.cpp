#include <cstdlib>
#include <cstring>

#include "platform/win/process/memory.h"

namespace {

// Every block starts with this header; the caller's bytes follow it, aligned as
// malloc aligns.
struct alignas(std::max_align_t) BlockHeader {
  SIZE_T size;
  SIZE_T tag;
};
constexpr SIZE_T kBlockTag = 0x4B58484541504B58ull;  // marks a live block of ours
constexpr SIZE_T kMaxBlockBytes = static_cast<SIZE_T>(-1) / 2 - sizeof(BlockHeader);

// A distinct, never-dereferenced value for the process heap handle.
char gProcessHeapTag;

BlockHeader* HeaderOf(LPCVOID block) {
  auto* header = static_cast<BlockHeader*>(const_cast<void*>(block)) - 1;
  return header->tag == kBlockTag ? header : nullptr;
}

LPVOID Payload(BlockHeader* header) { return header + 1; }

}  // namespace

HANDLE GetProcessHeap() { return &gProcessHeapTag; }

LPVOID HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
  if (bytes > kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const SIZE_T total = sizeof(BlockHeader) + bytes;
  void* raw = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, total) : std::malloc(total);
  if (!raw) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<BlockHeader*>(raw);
  header->size = bytes;
  header->tag = kBlockTag;
  return Payload(header);
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
  if (!block) return HeapAlloc(heap, flags, bytes);
  BlockHeader* header = HeaderOf(block);
  if (!header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes > kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const SIZE_T oldSize = header->size;
  auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + bytes));
  if (!moved) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  moved->size = bytes;
  auto* payload = static_cast<unsigned char*>(Payload(moved));
  if ((flags & HEAP_ZERO_MEMORY) && bytes > oldSize) std::memset(payload + oldSize, 0, bytes - oldSize);
  return payload;
}

BOOL HeapFree(HANDLE, DWORD, LPVOID block) {
  if (!block) return TRUE;
  BlockHeader* header = HeaderOf(block);
  if (!header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  header->tag = 0;  // a stale pointer to a freed block is refused rather than freed again
  std::free(header);
  return TRUE;
}

SIZE_T HeapSize(HANDLE, DWORD, LPCVOID block) {
  BlockHeader* header = block ? HeaderOf(block) : nullptr;
  if (!header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<SIZE_T>(-1);
  }
  return header->size;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  return HeapAlloc(GetProcessHeap(), (flags & GMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0, bytes);
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  return HeapFree(GetProcessHeap(), 0, memory) ? nullptr : memory;
}

LPVOID GlobalLock(HGLOBAL memory) {
  if (!memory || !HeaderOf(memory)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return memory;
}

BOOL GlobalUnlock(HGLOBAL) {
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  if (!memory || !HeaderOf(memory)) return 0;
  return HeapSize(GetProcessHeap(), 0, memory);
}
