/*
 * Checks the downloaded bars, reads the newest part of the stored history, merges the two runs by
 * time and replaces the file. Nothing is written until the list has passed and the merge is
 * complete.
 */
#include "feed/replies/bar_merge.h"

#include <algorithm>
#include <memory>
#include <new>

#include "feed/replies/cache_file_io.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/cache/replace_file.h"

namespace {

constexpr int kBarSize = sizeof(BARDATA);
constexpr int kFirstDayKind = 8;
constexpr int kLastDayKind = 12;

bool NormaliseAndCheck(BARDATA* records, int fileKind, int count) {
  const bool dayKind = fileKind >= kFirstDayKind && fileKind <= kLastDayKind;
  for (int i = 0; i < count; ++i) {
    // Cleared before the order check, so two bars of the same day become equal and the list is
    // refused.
    if (dayKind) records[i].time &= ~kPackTimeBits;
    if (PackYear(records[i].time) == 0) return false;
    if (i > 0 && records[i - 1].time >= records[i].time) return false;
  }
  return true;
}

// Merges two ascending runs; a new bar replaces a stored one of the same time.
int MergeRuns(const BARDATA* stored, int storedCount, const BARDATA* fresh, int freshCount, BARDATA* out) {
  int s = 0, f = 0, n = 0;
  while (s < storedCount && f < freshCount) {
    if (stored[s].time < fresh[f].time) {
      out[n++] = stored[s++];
    } else {
      // Skips the stored bar, so the downloaded one takes its place.
      if (stored[s].time == fresh[f].time) ++s;
      out[n++] = fresh[f++];
    }
  }
  // At most one run still has bars here, so one of the two copies is empty.
  std::copy(stored + s, stored + storedCount, out + n);
  n += storedCount - s;
  std::copy(fresh + f, fresh + freshCount, out + n);
  return n + freshCount - f;
}

}  // namespace

bool MergeBarRecords(const char* path, BARDATA* records, int fileKind, int count) {
  if (!path || !records || count <= 0 || !NormaliseAndCheck(records, fileKind, count)) return false;
  const LONG size = CacheFileSize(path);
  const int stored = size > 0 ? static_cast<int>(size / kBarSize) : 0;
  // The limit applies to stored bars only. With a limit of 1000, 1200 stored bars are read from
  // index 200, and 5 new ones can make 1005.
  const int kept = std::min(stored, std::max(gMaxDataRecords, 0));
  std::unique_ptr<BARDATA[]> old(new (std::nothrow) BARDATA[kept > 0 ? kept : 1]);
  std::unique_ptr<BARDATA[]> merged(new (std::nothrow) BARDATA[kept + count]);
  if (!old || !merged) return false;
  const DWORD keptBytes = static_cast<DWORD>(kept) * kBarSize;
  if (kept > 0 && ReadFileAt(path, static_cast<DWORD>(stored - kept) * kBarSize, old.get(), keptBytes) !=
                      static_cast<int>(keptBytes)) {
    return false;
  }
  const int total = MergeRuns(old.get(), kept, records, count, merged.get());
  if (!ReplaceFileContents(path, merged.get(), static_cast<size_t>(total) * kBarSize)) return false;
  // Stamped after the replacement, which would otherwise leave its own write time. A failed stamp
  // doesn't turn the merge into a failure.
  StampCacheFileAt(path);
  return true;
}
