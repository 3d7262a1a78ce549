// Merging downloaded bars into a bar file of the data cache.
#pragma once

#include "foundation/containers/bardata.h"

// Merges `count` bars, which must be in strictly ascending time and carry a
// year, into the file at `path` (created when missing). For file kinds 8 to
// 12 (day and longer) the time bits are cleared first, in `records` itself.
// At most the newest gMaxDataRecords stored bars are kept; on equal times the
// downloaded bar replaces the stored one. The file is rewritten as a whole
// through a temporary file and stamped with gClock, so a failed write leaves
// the old history. False when the list is refused or nothing was written.
bool MergeBarRecords(const char* path, BARDATA* records, int fileKind, int count);
