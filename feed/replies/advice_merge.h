// Merging advice records into an advice file of the data cache.
#pragma once

#include "platform/win/winapi.h"

// An advice record: a u32 ordering key at offset 0 (compared unsigned) and
// bytes that are stored as they come.
constexpr int kAdviceRecordSize = 108;
// An advice file keeps at most this many records once it has been merged.
constexpr int kMaxAdviceRecords = 1024;

// Merges `count` records (kAdviceRecordSize bytes each, keys non-decreasing)
// into the file: appended when none is older than the stored newest, else
// merged with the newest kMaxAdviceRecords stored ones (a new record goes
// after a stored one of equal key) and the newest kMaxAdviceRecords kept.
// False when the list is refused or the file could not be written.
bool MergeAdviceRecords(const char* path, const BYTE* records, int count);
