// Whole-file rewrites that a crash, a power loss or a full disk cannot
// half-finish: the new contents go to a temporary file beside the old one,
// which is synced, renamed over it, and the folder synced. The temporary is
// this writer's alone, so two writers of one file at once (threads or
// programs) each leave a whole file, the last rename's.
#pragma once

#include <cstddef>

#include "platform/win/winapi.h"

// False, the old file untouched and no temporary left behind, when any step
// fails; except that when only the last sync of the folder fails, the new
// contents are in place (and false still says they may not survive). With
// `lastWrite`, the new file carries that last-write time from the start.
[[nodiscard]] bool ReplaceFileContents(const char* path, const void* bytes, size_t size, const FILETIME* lastWrite = nullptr);

// Installs a copy of `source` as `target` the same way, with the source's
// last-write time; false, `target` untouched, when the source cannot be read
// whole.
[[nodiscard]] bool ReplaceFileWithCopyOf(const char* source, const char* target);

// Whether the file at `path` holds exactly these bytes (false when it cannot
// be read): a rewrite with them that failed has lost nothing.
bool FileHoldsContents(const char* path, const void* bytes, size_t size);
