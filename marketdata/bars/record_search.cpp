/*
 * Finds a position in sorted packed records by halving the range, and checks the fields of a
 * packed time.
 */
#include "marketdata/bars/record_search.h"

#include <cstring>

int LowerBoundU32(const void* records, int count, int recordSize, DWORD key) {
  const BYTE* base = static_cast<const BYTE*>(records);
  int lo = 0;
  int hi = count > 0 ? count : 0;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    DWORD value;
    // Copied bytewise because a record of arbitrary size may leave its key unaligned.
    memcpy(&value, base + static_cast<size_t>(mid) * static_cast<size_t>(recordSize), sizeof value);
    if (value < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // Equal keys give the first one: for 10, 20, 20, 30 and key 20, hi falls to 2, then 1, and lo
  // ends at 1.
  return lo;
}

bool IsValidPackDate(PACKTIME t) {
  const unsigned day = PackDay(t);
  return day >= 1 && day <= DaysInMonth(PackYear(t), PackMonth(t)) && PackHour(t) <= 23 && PackMinute(t) <= 59;
}
