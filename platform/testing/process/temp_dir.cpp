/*
 * Makes a folder with mkdtemp, moves the whole process into it and undoes both at the end.
 * Failures are only printed; without a folder path_ stays empty and the destructor removes
 * nothing.
 */
#include "platform/testing/process/temp_dir.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

constexpr int kOpenFoldersWhileRemoving = 16;

int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return std::remove(path); }

}  // namespace

ScopedTempDir::ScopedTempDir() {
  std::vector<char> cwd(4096);
  if (getcwd(cwd.data(), cwd.size())) previous_ = cwd.data();
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/kestrix-test-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable copy ending in zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) {
    path_ = name.data();
    if (chdir(path_.c_str()) != 0) std::perror("ScopedTempDir: chdir");
  } else {
    std::perror("ScopedTempDir: mkdtemp");
  }
}

ScopedTempDir::~ScopedTempDir() {
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::perror("ScopedTempDir: chdir back");
  // FTW_DEPTH gives a folder after its contents, as remove fails on a full one; FTW_PHYS does not
  // follow links.
  if (!path_.empty()) nftw(path_.c_str(), RemoveEntry, kOpenFoldersWhileRemoving, FTW_DEPTH | FTW_PHYS);
}

}  // namespace platform
