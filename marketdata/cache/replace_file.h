// Whole-file rewrites that a crash, a power loss or a full disk cannot
// half-finish: the new contents go to a temporary file beside the old one,
// which is synced, renamed over it, and the folder synced.
#pragma once

#include <cstddef>

// False, the old file untouched and no temporary left behind, when any step
// fails; except that when only the last sync of the folder fails, the new
// contents are in place (and false still says they may not survive).
bool ReplaceFileContents(const char* path, const void* bytes, size_t size);
