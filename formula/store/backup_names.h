// Where a damaged file is set aside before it is replaced: "<path>.bak",
// then "<path>.bak2" ... "<path>.bak9".
#pragma once

#include <string>

// The first of those names that is free: absent, or holding a copy that
// `worthKeeping` turns down, so that a backup still worth having is never
// overwritten. Empty when all nine hold copies worth keeping.
std::string FreeBackupPath(const char* path, bool (*worthKeeping)(const char* backup));
