/*
 * Turns the program path prefixes into host paths for SetRefusedCreations; the destructor hands
 * over an empty list, not the one that held before.
 */
#include "platform/testing/process/refused_files.h"

#include "platform/win/files/paths.h"
#include "platform/win/files/refused_creations.h"

namespace platform::testing {

RefusedFiles::RefusedFiles(const std::vector<std::string>& programPathPrefixes) {
  std::vector<std::string> hostPrefixes;
  for (const std::string& prefix : programPathPrefixes) hostPrefixes.push_back(HostPath(prefix.c_str()));
  SetRefusedCreations(std::move(hostPrefixes));
}

RefusedFiles::~RefusedFiles() { SetRefusedCreations({}); }

}  // namespace platform::testing
