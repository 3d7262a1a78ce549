// Disks that refuse new files, for tests of writes that fail: while a refusal
// is set, CreateFileA that would create a file whose host path begins with
// one of the prefixes (without regard to case) fails with
// ERROR_ACCESS_DENIED. Internal to platform/;
// tests set it through platform/testing/process/refused_files.h.
#pragma once

#include <string>
#include <vector>

namespace platform {

void SetRefusedCreations(std::vector<std::string> hostPrefixes);
bool CreationRefused(const std::string& hostPath);

}  // namespace platform
