#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win/process/memory.h"

namespace {

// Every block starts with this header; the caller's bytes follow it, aligned as
// malloc aligns.
struct alignas(std::max_align_t) BlockHeader {
  SIZE_T size;
  SIZE_T tag;
};
constexpr SIZE_T kBlockTag = 0x4B58484541504B58ull;  // marks a live block of ours
// Marks a live block with pages of its own (from kLargeBlockBytes on), as the
// Windows heap maps large blocks. Such a block sits at the start of an
// address range reserved at twice its pages, so that growing it makes pages
// after it accessible where they are: a large array that grows step by step
// costs no copy and no move of its pages, and outgrowing the range reserves
// twice the new size again.
constexpr SIZE_T kLargeTag = 0x4B58484541504C58ull;
constexpr SIZE_T kLargeBlockBytes = SIZE_T{1} << 20;
// A zero-filled block has pages of its own from this size on: fresh pages
// read as zero, so it costs only the pages its owner writes, where the C heap
// would clear every byte of memory it hands out again (a fault each for pages
// it gave back).
// 32 KiB holds a block's member array, one of a few hundred made at start-up
// and mostly unwritten.
constexpr SIZE_T kZeroMappedBytes = SIZE_T{32} << 10;
constexpr SIZE_T kMaxBlockBytes = static_cast<SIZE_T>(-1) / 2 - sizeof(BlockHeader);

// A distinct, never-dereferenced value for the process heap handle.
char gProcessHeapTag;

BlockHeader* HeaderOf(LPCVOID block) {
  auto* header = static_cast<BlockHeader*>(const_cast<void*>(block)) - 1;
  return header->tag == kBlockTag || header->tag == kLargeTag ? header : nullptr;
}

LPVOID Payload(BlockHeader* header) { return header + 1; }

// Whether a block of `bytes` asked with `flags` has pages of its own.
bool Mapped(SIZE_T bytes, DWORD flags) {
  return bytes >= kLargeBlockBytes || ((flags & HEAP_ZERO_MEMORY) && bytes >= kZeroMappedBytes);
}

// Before the header of a large block, at the start of its range.
struct alignas(std::max_align_t) LargePrefix {
  SIZE_T reserved;  // bytes of the range
};

SIZE_T PageSize() {
  static const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  return page;
}

// Accessible bytes of a large block of `bytes`: whole pages.
SIZE_T MappedLength(SIZE_T bytes) {
  const SIZE_T total = sizeof(LargePrefix) + sizeof(BlockHeader) + bytes;
  return (total + PageSize() - 1) / PageSize() * PageSize();
}

LargePrefix* PrefixOf(BlockHeader* header) { return reinterpret_cast<LargePrefix*>(header) - 1; }
BlockHeader* HeaderAt(void* range) { return reinterpret_cast<BlockHeader*>(static_cast<LargePrefix*>(range) + 1); }

// AddressSanitizer does not watch pages of our own mapping, so it is told which of their bytes
// may not be touched: a large block's pages past its payload, and the whole pages of a freed one
// kept for reuse. A range is unmarked before its pages are unmapped or moved, so that the marks
// never outlive them. (Without the sanitizer these do nothing.)
void MarkPayloadEnd(BlockHeader* header);
void MarkFreed(char* range, SIZE_T length) { ASAN_POISON_MEMORY_REGION(range, length); }
void Unmark(char* range, SIZE_T length) { ASAN_UNPOISON_MEMORY_REGION(range, length); }

// An inaccessible range of `reserved` bytes whose first `length` bytes are
// accessible; never-touched pages read as zero. Null when either step fails.
void* ReserveRange(SIZE_T reserved, SIZE_T length) {
  void* range = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return nullptr;
  if (mprotect(range, length, PROT_READ | PROT_WRITE) != 0) {
    munmap(range, reserved);
    return nullptr;
  }
  return range;
}

// Ranges of freed blocks with pages of their own kept for the next ones,
// whose pages are in place already: a new block of a size seen before then
// costs clearing the pages its owner wrote, not faulting fresh pages in, as
// the C heap reuses what it frees (a market's tables loaded again, say).
// Enough are kept for every table of a full set of markets.
struct KeptRange {
  char* range;
  SIZE_T reserved;
  SIZE_T length;  // accessible bytes
};
constexpr int kKeptRanges = 512;
constexpr SIZE_T kKeptBytes = SIZE_T{256} << 20;

struct KeptRanges {
  std::mutex lock;
  KeptRange ranges[kKeptRanges] = {};
  int count = 0;
  SIZE_T bytes = 0;
};

KeptRanges& TheKeptRanges() {
  static KeptRanges* kept = new KeptRanges;
  return *kept;
}

// A kept range of `length` accessible bytes when there is one (its pages
// serve as they are), else the smallest that holds `length` bytes; range
// null when none.
KeptRange TakeKeptRange(SIZE_T length) {
  KeptRanges& kept = TheKeptRanges();
  std::lock_guard<std::mutex> guard(kept.lock);
  int best = -1;
  for (int i = 0; i < kept.count && !(best >= 0 && kept.ranges[best].length == length); ++i) {
    const KeptRange& range = kept.ranges[i];
    if (range.reserved < length) continue;
    if (best < 0 || range.length == length || range.reserved < kept.ranges[best].reserved) best = i;
  }
  if (best < 0) return {};
  const KeptRange taken = kept.ranges[best];
  kept.ranges[best] = kept.ranges[--kept.count];
  kept.bytes -= taken.length;
  return taken;
}

void ReleaseRange(char* range, SIZE_T reserved, SIZE_T length) {
  KeptRanges& kept = TheKeptRanges();
  {
    std::lock_guard<std::mutex> guard(kept.lock);
    if (kept.count < kKeptRanges && kept.bytes + length <= kKeptBytes) {
      kept.ranges[kept.count++] = {range, reserved, length};
      kept.bytes += length;
      MarkFreed(range, length);
      return;
    }
  }
  Unmark(range, length);
  munmap(range, reserved);
}

// Whether the page holds only zero bytes. Reading a page costs no fault where
// writing one does: a page that was only read is the system's shared zero
// page, which a write would turn into a page of its own.
bool ZeroPage(const char* page, SIZE_T bytes) {
  const auto* words = reinterpret_cast<const std::uint64_t*>(page);
  for (SIZE_T i = 0; i < bytes / sizeof *words; ++i)
    if (words[i]) return false;
  return true;
}

// Zeroes the first `length` bytes of a kept range (whole pages): its pages in
// memory that hold other bytes are cleared in place, the others are dropped,
// so that they read as zero when touched rather than being brought in only to
// be cleared.
void ClearKeptPages(char* range, SIZE_T length) {
  const SIZE_T page = PageSize();
  const SIZE_T pages = length / page;
  std::vector<unsigned char> resident(pages);
  if (mincore(range, length, resident.data()) != 0) {
    std::memset(range, 0, length);
    return;
  }
  for (SIZE_T first = 0; first < pages;) {
    const bool inMemory = resident[first] & 1;
    SIZE_T end = first + 1;
    while (end < pages && static_cast<bool>(resident[end] & 1) == inMemory) ++end;
    char* from = range + first * page;
    const SIZE_T bytes = (end - first) * page;
    if (inMemory) {
      for (char* p = from; p < from + bytes; p += page)
        if (!ZeroPage(p, page)) std::memset(p, 0, page);
    } else if (madvise(from, bytes, MADV_DONTNEED) != 0) {
      // A page left out (swapped) still holds its bytes; dropping it discards them.
      std::memset(from, 0, bytes);
    }
    first = end;
  }
}

// A kept range made `length` bytes accessible, all of them zero when `zero`;
// null when there is none or it cannot be made so.
char* ReuseRange(SIZE_T length, bool zero, SIZE_T& reserved) {
  const KeptRange kept = TakeKeptRange(length);
  if (!kept.range) return nullptr;
  Unmark(kept.range, kept.length);
  if (kept.length < length &&
      mprotect(kept.range + kept.length, length - kept.length, PROT_READ | PROT_WRITE) != 0) {
    munmap(kept.range, kept.reserved);
    return nullptr;
  }
  if (kept.length > length) {
    // Pages past the block read as zero when they come back.
    madvise(kept.range + length, kept.length - length, MADV_DONTNEED);
    mprotect(kept.range + length, kept.length - length, PROT_NONE);
  }
  if (zero) ClearKeptPages(kept.range, kept.length < length ? kept.length : length);
  reserved = kept.reserved;
  return kept.range;
}

BlockHeader* MapBlock(SIZE_T bytes, bool zero) {
  const SIZE_T length = MappedLength(bytes);
  if (length > static_cast<SIZE_T>(-1) / 4) return nullptr;
  SIZE_T reserved = 2 * length;
  void* range = ReuseRange(length, zero, reserved);
  if (!range) range = ReserveRange(reserved, length);
  if (!range) return nullptr;
  static_cast<LargePrefix*>(range)->reserved = reserved;
  return HeaderAt(range);
}

// Resizes a large block to `bytes`; null, the block untouched, when memory
// is short.
BlockHeader* RemapBlock(BlockHeader* header, SIZE_T bytes) {
  char* range = reinterpret_cast<char*>(PrefixOf(header));
  const SIZE_T reserved = PrefixOf(header)->reserved;
  const SIZE_T oldLength = MappedLength(header->size);
  const SIZE_T length = MappedLength(bytes);
  if (length <= reserved) {
    if (length > oldLength && mprotect(range + oldLength, length - oldLength, PROT_READ | PROT_WRITE) != 0) {
      return nullptr;
    }
    if (length < oldLength) {
      // Released pages read as zero when they come back.
      madvise(range + length, oldLength - length, MADV_DONTNEED);
      mprotect(range + length, oldLength - length, PROT_NONE);
    }
    return header;
  }
  if (length > static_cast<SIZE_T>(-1) / 4) return nullptr;
  char* moved = static_cast<char*>(ReserveRange(2 * length, length));
  if (!moved) return nullptr;
  Unmark(range, oldLength);
  if (mremap(range, oldLength, oldLength, MREMAP_MAYMOVE | MREMAP_FIXED, moved) == MAP_FAILED) {
    MarkPayloadEnd(header);
    munmap(moved, 2 * length);
    return nullptr;
  }
  munmap(range + oldLength, reserved - oldLength);
  reinterpret_cast<LargePrefix*>(moved)->reserved = 2 * length;
  return HeaderAt(moved);
}

void MarkPayloadEnd(BlockHeader* header) {
  char* range = reinterpret_cast<char*>(PrefixOf(header));
  char* end = static_cast<char*>(Payload(header)) + header->size;
  Unmark(range, static_cast<SIZE_T>(end - range));
  ASAN_POISON_MEMORY_REGION(end, static_cast<SIZE_T>(range + MappedLength(header->size) - end));
}

}  // namespace

HANDLE GetProcessHeap() { return &gProcessHeapTag; }

LPVOID HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
  if (bytes > kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const SIZE_T total = sizeof(BlockHeader) + bytes;
  const bool mapped = Mapped(bytes, flags);
  void* raw = mapped                       ? MapBlock(bytes, flags & HEAP_ZERO_MEMORY)
              : (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, total)
                                           : std::malloc(total);
  if (!raw) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<BlockHeader*>(raw);
  header->size = bytes;
  header->tag = mapped ? kLargeTag : kBlockTag;
  if (mapped) MarkPayloadEnd(header);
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
  const bool large = header->tag == kLargeTag;
  if (large != Mapped(bytes, flags)) {
    // Between the two kinds of block: a new block and a copy.
    auto* payload = static_cast<unsigned char*>(HeapAlloc(heap, flags, bytes));
    if (!payload) return nullptr;
    std::memcpy(payload, block, oldSize < bytes ? oldSize : bytes);
    HeapFree(heap, 0, block);
    return payload;
  }
  BlockHeader* moved;
  SIZE_T zeroUpTo = bytes;
  if (large) {
    moved = RemapBlock(header, bytes);
    // Pages added read as zero; only the rest of the old last page may hold
    // old bytes.
    const SIZE_T oldEnd = MappedLength(oldSize) - sizeof(LargePrefix) - sizeof(BlockHeader);
    if (oldEnd < zeroUpTo) zeroUpTo = oldEnd;
  } else {
    moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + bytes));
  }
  if (!moved) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  moved->size = bytes;
  if (large) MarkPayloadEnd(moved);
  auto* payload = static_cast<unsigned char*>(Payload(moved));
  if ((flags & HEAP_ZERO_MEMORY) && zeroUpTo > oldSize) std::memset(payload + oldSize, 0, zeroUpTo - oldSize);
  return payload;
}

BOOL HeapFree(HANDLE, DWORD, LPVOID block) {
  if (!block) return TRUE;
  BlockHeader* header = HeaderOf(block);
  if (!header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (header->tag == kLargeTag) {
    header->tag = 0;
    ReleaseRange(reinterpret_cast<char*>(PrefixOf(header)), PrefixOf(header)->reserved, MappedLength(header->size));
    return TRUE;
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
