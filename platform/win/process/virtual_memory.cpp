/*
 * Provides Win32-style reserving, committing and freeing of memory on mmap, and reports system and
 * memory facts. A reservation is an inaccessible private mapping recorded by base address in one
 * locked map; committing is an mprotect that opens pages, and decommitting drops their contents
 * and closes them again. Commit and decommit must lie wholly inside one recorded reservation,
 * while release takes exactly its base. The map holds no commit state, which exists only as page
 * protection.
 */
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/win/process/memory.h"

namespace {

constexpr SIZE_T kAllocationGranularity = 64 * 1024;
constexpr uintptr_t kMinimumApplicationAddress = 0x10000;
constexpr uintptr_t kMaximumApplicationAddress = 0x00007FFFFFFEFFFFull;
constexpr DWORD kKnownAllocationTypes = MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN;

SIZE_T PageSize() {
  static const SIZE_T size = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  return size;
}

uintptr_t RoundDown(uintptr_t value, SIZE_T unit) { return value - value % unit; }
// A multiple of the unit stays as it is; with unit 0x1000, 0x1001 becomes 0x2000. The sum must not
// overflow.
uintptr_t RoundUp(uintptr_t value, SIZE_T unit) { return RoundDown(value + unit - 1, unit); }

// Reservations by base address, with their length in bytes (whole pages).
struct Reservations {
  std::mutex lock;
  std::map<uintptr_t, SIZE_T> byBase;
};

// Allocated once and never destroyed, so memory can still be freed while static objects are being
// torn down.
Reservations& TheReservations() {
  static Reservations* reservations = new Reservations;
  return *reservations;
}

// The reservation holding [begin, end), or byBase.end(). Caller holds the lock.
std::map<uintptr_t, SIZE_T>::iterator FindReservation(Reservations& r, uintptr_t begin, uintptr_t end) {
  // Finds the first base above begin and steps back to the last one at or below it. With 0x3000
  // bytes reserved at 0x10000, the range 0x11000 to 0x14000 fails because it runs past 0x13000. A
  // range across two neighbouring reservations fails too.
  auto it = r.byBase.upper_bound(begin);
  if (it == r.byBase.begin()) return r.byBase.end();
  --it;
  if (end > it->first + it->second) return r.byBase.end();
  return it;
}

bool ProtectionFlags(DWORD protect, int* prot) {
  switch (protect) {
    case PAGE_NOACCESS: *prot = PROT_NONE; return true;
    case PAGE_READONLY: *prot = PROT_READ; return true;
    case PAGE_READWRITE: *prot = PROT_READ | PROT_WRITE; return true;
    default: return false;
  }
}

LPVOID Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Maps a fresh inaccessible range on an allocation-granularity boundary.
LPVOID Reserve(SIZE_T bytes, bool commit, int prot) {
  // Keeps the rounding and padding below from overflowing.
  if (bytes > kMaximumApplicationAddress) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  const SIZE_T length = RoundUp(bytes, PageSize());
  // mmap aligns only to pages, so enough is added to find a 64 KiB boundary inside. With 4 KiB
  // pages the extra is 0xF000: a mapping that starts 0x3000 past a boundary loses 0xD000 at the
  // front and 0x2000 at the end.
  const SIZE_T padded = length + kAllocationGranularity - PageSize();
  void* raw = mmap(nullptr, padded, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  const uintptr_t rawBegin = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t base = RoundUp(rawBegin, kAllocationGranularity);
  if (base > rawBegin) munmap(raw, base - rawBegin);
  const uintptr_t rawEnd = rawBegin + padded;
  if (rawEnd > base + length) munmap(reinterpret_cast<void*>(base + length), rawEnd - base - length);
  // Without commit the range stays PROT_NONE, and prot plays no part until a later commit brings
  // its own.
  if (commit && mprotect(reinterpret_cast<void*>(base), length, prot) != 0) {
    munmap(reinterpret_cast<void*>(base), length);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  // Recorded only once everything has succeeded, so the map never lists a range that was given
  // back above.
  Reservations& r = TheReservations();
  std::lock_guard<std::mutex> guard(r.lock);
  r.byBase[base] = length;
  return reinterpret_cast<LPVOID>(base);
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD allocationType, DWORD protect) {
  int prot = 0;
  // At least one of commit and reserve is required, and unknown bits are refused. MEM_TOP_DOWN is
  // accepted without effect.
  if (bytes == 0 || (allocationType & ~kKnownAllocationTypes) ||
      !(allocationType & (MEM_COMMIT | MEM_RESERVE)) || !ProtectionFlags(protect, &prot)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const bool commit = allocationType & MEM_COMMIT;
  // Without an address, MEM_COMMIT alone reserves as well.
  if (!address) return Reserve(bytes, commit, prot);
  if (allocationType & MEM_RESERVE) return Fail(ERROR_INVALID_ADDRESS);  // no placement at a chosen address

  // Every page the range touches is committed: with 4 KiB pages, two bytes at 0x11FFF open 0x11000
  // to 0x13000, and 0x11000 is returned.
  const uintptr_t begin = RoundDown(reinterpret_cast<uintptr_t>(address), PageSize());
  const uintptr_t requestedEnd = reinterpret_cast<uintptr_t>(address) + bytes;
  if (requestedEnd < begin) return Fail(ERROR_INVALID_ADDRESS);
  const uintptr_t end = RoundUp(requestedEnd, PageSize());
  Reservations& r = TheReservations();
  std::lock_guard<std::mutex> guard(r.lock);
  if (FindReservation(r, begin, end) == r.byBase.end()) return Fail(ERROR_INVALID_ADDRESS);
  // Pages that were already committed keep their contents and just take the new protection.
  if (mprotect(reinterpret_cast<void*>(begin), end - begin, prot) != 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  return reinterpret_cast<LPVOID>(begin);
}

BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD freeType) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  Reservations& r = TheReservations();
  std::lock_guard<std::mutex> guard(r.lock);
  if (freeType == MEM_RELEASE) {
    // Release works on a whole reservation: the address must be its exact base and the size 0.
    auto it = r.byBase.find(at);
    if (bytes != 0 || it == r.byBase.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    munmap(address, it->second);
    // Erased under the same lock as the unmapping. Another thread may be given this address by
    // mmap at once, but it can record it only after the old entry is gone.
    r.byBase.erase(it);
    return TRUE;
  }
  if (freeType != MEM_DECOMMIT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uintptr_t begin = RoundDown(at, PageSize());
  uintptr_t end = RoundUp(at + bytes, PageSize());
  // Size 0 means the whole reservation, and then the address has to be its base.
  if (bytes == 0) {
    auto whole = r.byBase.find(at);
    if (whole == r.byBase.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    end = at + whole->second;
  }
  if (end < begin || FindReservation(r, begin, end) == r.byBase.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // Dropping the pages makes the next commit read zeros.
  void* range = reinterpret_cast<void*>(begin);
  // The entry in byBase stays, so the range is still reserved and can be committed again.
  if (madvise(range, end - begin, MADV_DONTNEED) != 0 || mprotect(range, end - begin, PROT_NONE) != 0) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 when it cannot tell.
  if (processors < 1) processors = 1;
  constexpr long kMaskBits = sizeof(DWORD_PTR) * 8;
  *info = SYSTEM_INFO{};
  info->dwPageSize = static_cast<DWORD>(PageSize());
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kMinimumApplicationAddress);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(kMaximumApplicationAddress);
  // One low bit per processor: 8 processors give 0xFF. Shifting by the full width of the type is
  // undefined, so 64 or more take the all-ones branch.
  info->dwActiveProcessorMask =
      processors >= kMaskBits ? ~DWORD_PTR{0} : (DWORD_PTR{1} << processors) - 1;
  info->dwNumberOfProcessors = static_cast<DWORD>(processors);
  info->dwAllocationGranularity = static_cast<DWORD>(kAllocationGranularity);
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  struct sysinfo facts {};
  sysinfo(&facts);
  // sysinfo counts in blocks of mem_unit bytes. The struct starts out zeroed, so a failed call
  // yields zero sizes and a load of 0.
  const SIZE_T unit = facts.mem_unit ? facts.mem_unit : 1;
  const SIZE_T totalPhys = facts.totalram * unit;
  const SIZE_T availPhys = (facts.freeram + facts.bufferram) * unit;
  const SIZE_T virtualSpace = kMaximumApplicationAddress - kMinimumApplicationAddress + 1;
  status->dwLength = sizeof(MEMORYSTATUS);
  // The free share is rounded down, so the load rounds up: 1 part free of 3 gives 100 - 33 = 67.
  status->dwMemoryLoad = totalPhys ? static_cast<DWORD>(100 - availPhys * 100 / totalPhys) : 0;
  status->dwTotalPhys = totalPhys;
  status->dwAvailPhys = availPhys;
  status->dwTotalPageFile = totalPhys + facts.totalswap * unit;
  status->dwAvailPageFile = availPhys + facts.freeswap * unit;
  status->dwTotalVirtual = virtualSpace;
  // Reservations are not subtracted; the full range is reported as available.
  status->dwAvailVirtual = virtualSpace;
}
