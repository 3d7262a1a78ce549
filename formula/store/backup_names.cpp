/*
 * Tries a short run of sibling names in order and only picks one, leaving the writing to the
 * caller.
 */
#include "formula/store/backup_names.h"

#include "platform/win/winapi.h"

namespace {

constexpr char kBackupSuffix[] = ".bak";
constexpr int kBackupNames = 9;

}  // namespace

std::string FreeBackupPath(const char* path, bool (*worthKeeping)(const char* backup)) {
  for (int n = 1; n <= kBackupNames; ++n) {
    std::string candidate = std::string(path) + kBackupSuffix;
    if (n > 1) candidate += std::to_string(n);
    // The callback is asked only about paths whose attributes could be read.
    if (GetFileAttributesA(candidate.c_str()) == INVALID_FILE_ATTRIBUTES || !worthKeeping(candidate.c_str())) {
      return candidate;
    }
  }
  return {};
}
