/*
 * Adds advice records to a cache file in one of two ways. When the new records are not older than
 * the stored end, they are written after it in place. Otherwise the newest stored records are read
 * back, merged in memory and put in place of the whole file. Only the second way trims, so a file
 * that is only appended to can grow past kMaxAdviceRecords.
 */
#include "feed/replies/advice_merge.h"

#include <cstring>
#include <memory>
#include <new>

#include "feed/replies/cache_file_io.h"
#include "marketdata/cache/replace_file.h"

namespace {

DWORD KeyOf(const BYTE* record) {
  DWORD key;
  // Copied out because a record is a plain byte pointer with no promise of alignment.
  std::memcpy(&key, record, sizeof key);
  return key;
}

}  // namespace

bool MergeAdviceRecords(const char* path, const BYTE* records, int count) {
  if (!path || !records || count <= 0) return false;
  for (int i = 1; i < count; ++i)
    if (KeyOf(records + i * kAdviceRecordSize) < KeyOf(records + (i - 1) * kAdviceRecordSize)) return false;
  const LONG size = CacheFileSize(path);
  // The division drops an incomplete record at the end: 250 bytes count as 2 records.
  const int stored = size > 0 ? static_cast<int>(size / kAdviceRecordSize) : 0;
  const DWORD newBytes = static_cast<DWORD>(count) * kAdviceRecordSize;
  BYTE last[kAdviceRecordSize];
  const DWORD lastAt = stored > 0 ? static_cast<DWORD>(stored - 1) * kAdviceRecordSize : 0;
  // With nothing stored, `last` is never filled, and the short circuit keeps it from being read.
  if (stored == 0 ||
      (ReadFileAt(path, lastAt, last, kAdviceRecordSize) == kAdviceRecordSize && KeyOf(records) >= KeyOf(last))) {
    // Appending keeps whole records: a torn tail is overwritten.
    const HANDLE file = OpenForWriting(path, stored == 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD end = static_cast<DWORD>(stored) * kAdviceRecordSize;
    const bool good = SetFilePointer(file, static_cast<LONG>(end), nullptr, FILE_BEGIN) == end &&
                      WriteAll(file, records, newBytes) && SetEndOfFile(file);
    CloseHandle(file);
    return good;
  }
  const int kept = stored < kMaxAdviceRecords ? stored : kMaxAdviceRecords;
  std::unique_ptr<BYTE[]> old(new (std::nothrow) BYTE[static_cast<size_t>(kept) * kAdviceRecordSize]);
  std::unique_ptr<BYTE[]> merged(new (std::nothrow) BYTE[static_cast<size_t>(kMaxAdviceRecords) * kAdviceRecordSize]);
  if (!old || !merged) return false;
  const int keptBytes = kept * kAdviceRecordSize;
  if (ReadFileAt(path, static_cast<DWORD>(stored - kept) * kAdviceRecordSize, old.get(), keptBytes) != keptBytes)
    return false;
  // From the newest end backwards, so the newest kMaxAdviceRecords survive.
  int s = kept - 1, f = count - 1, n = kMaxAdviceRecords;
  while (n > 0 && (s >= 0 || f >= 0)) {
    // On equal keys the new record is taken first; filling backwards, that puts it after the
    // stored one.
    const bool takeNew =
        s < 0 || (f >= 0 && KeyOf(records + f * kAdviceRecordSize) >= KeyOf(&old[s * kAdviceRecordSize]));
    const BYTE* from = takeNew ? records + (f--) * kAdviceRecordSize : &old[(s--) * kAdviceRecordSize];
    std::memcpy(&merged[--n * kAdviceRecordSize], from, kAdviceRecordSize);
  }
  // `n` is now the first filled slot: 2 stored and 1 new record leave it at 1021, and 3 records
  // are written.
  return ReplaceFileContents(path, &merged[n * kAdviceRecordSize],
                             static_cast<size_t>(kMaxAdviceRecords - n) * kAdviceRecordSize);
}
