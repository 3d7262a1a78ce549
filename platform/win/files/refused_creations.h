// Disks that refuse changes, for tests of writes that fail: while a refusal
// is set, what would create, replace, delete or rename a file whose host path
// begins with one of the prefixes (without regard to case) fails with
// ERROR_ACCESS_DENIED: CreateFileA that would create the file, a profile
// write (it replaces its file whole), DeleteFileA, and MoveFileExA from or
// to such a path. Writing into a file that exists is left alone, as in a
// read-only folder. Internal to platform/;
// tests set it through platform/testing/process/refused_files.h.
#pragma once

#include <string>
#include <vector>

namespace platform {

void SetRefusedCreations(std::vector<std::string> hostPrefixes);
bool CreationRefused(const std::string& hostPath);

}  // namespace platform
