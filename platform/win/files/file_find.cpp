// Folder listings: FindFirstFileA, FindNextFileA, FindClose.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/win/files/file_errors.h"
#include "platform/win/files/file_time.h"
#include "platform/win/files/files.h"
#include "platform/win/process/kernel_object.h"
#include "platform/win/files/paths.h"
#include "platform/win/text/text.h"
#include "platform/win/files/wildcard.h"

namespace {

// The entries found, taken when the search starts.
class FindObject : public platform::KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAA> entries) : entries_(std::move(entries)) {}
  bool Next(WIN32_FIND_DATAA* data) {
    // Threads that share a search handle each take a different entry, because reading and
    // advancing next_ happen under one lock.
    std::lock_guard<std::mutex> guard(mutex_);
    if (next_ >= entries_.size()) return false;
    *data = entries_[next_++];
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<WIN32_FIND_DATAA> entries_;
  size_t next_ = 0;
};

// The name must be shorter than cFileName: the zeroed structure supplies the terminator and memcpy
// checks no length. FindFirstFileA skips longer names before it calls this.
WIN32_FIND_DATAA Describe(const std::string& gbkName, const struct stat& info) {
  WIN32_FIND_DATAA data = {};
  data.dwFileAttributes = S_ISDIR(info.st_mode)         ? FILE_ATTRIBUTE_DIRECTORY
                          : (info.st_mode & S_IWUSR) == 0 ? FILE_ATTRIBUTE_READONLY
                                                          : FILE_ATTRIBUTE_NORMAL;
  // struct stat carries no creation time, so the last write time stands in for it.
  data.ftCreationTime = platform::FileTimeFromTimespec(info.st_mtim);
  data.ftLastAccessTime = platform::FileTimeFromTimespec(info.st_atim);
  data.ftLastWriteTime = platform::FileTimeFromTimespec(info.st_mtim);
  uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(data.cFileName, gbkName.data(), gbkName.size());
  return data;
}

// "." and ".." first, then names without regard to ASCII case, as a Win32
// listing of a local disk comes.
int Rank(const char* name) { return std::strcmp(name, ".") == 0 ? 0 : std::strcmp(name, "..") == 0 ? 1 : 2; }

// Names equal but for case are ordered by their bytes, so "A.txt" comes before "a.txt" and the
// order does not depend on how readdir returned them.
bool ListedBefore(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
  int rankA = Rank(a.cFileName), rankB = Rank(b.cFileName);
  if (rankA != rankB) return rankA < rankB;
  int folded = strcasecmp(a.cFileName, b.cFileName);
  return folded != 0 ? folded < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
}

}  // namespace

// Reads the whole folder, keeps the matches, sorts them and hands out the first. FindNextFileA
// then walks that stored list, so files made or removed later do not change a running search.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string_view path = fileName;
  size_t separator = path.find_last_of("\\/");
  // A drive letter with no slash still ends the folder part: "C:*.txt" splits into "C:" and
  // "*.txt".
  if (separator == std::string_view::npos && path.size() >= 2 && path[1] == ':') separator = 1;
  // The separator stays with the folder, so "\*.txt" gives "\" and not an empty path, which would
  // mean the current folder.
  std::string folderPath(separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1));
  std::string pattern(separator == std::string_view::npos ? path : path.substr(separator + 1));
  std::string folder = folderPath.empty() ? std::string(".") : platform::HostPath(folderPath.c_str());

  DIR* listing = opendir(folder.c_str());
  if (!listing) {
    // A missing folder is a path error, while a folder with no match gives ERROR_FILE_NOT_FOUND
    // further down.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  std::vector<WIN32_FIND_DATAA> entries;
  while (const dirent* entry = readdir(listing)) {
    std::string name = platform::Utf8ToGbk(entry->d_name);
    // The limit is on the converted name, whose length can differ from that of the host name.
    if (name.size() >= MAX_PATH || !platform::WildcardMatch(pattern, name)) continue;
    struct stat info;
    // A link is described by what it points to; if that cannot be read, the second call describes
    // the link itself.
    if (fstatat(dirfd(listing), entry->d_name, &info, 0) != 0 &&
        fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // gone since it was listed
    }
    entries.push_back(Describe(name, info));
  }
  closedir(listing);
  if (entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::sort(entries.begin(), entries.end(), ListedBefore);
  auto search = std::make_shared<FindObject>(std::move(entries));
  // The list is not empty here, so this succeeds and leaves the cursor on the second entry for
  // FindNextFileA.
  search->Next(findData);
  SetLastError(ERROR_SUCCESS);
  return platform::RegisterHandle(std::move(search));
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
  // The shared pointer keeps the list alive for this call even if another thread closes the
  // handle.
  auto search = platform::LookupHandleAs<FindObject>(findFile);
  if (!search || !findData) {
    SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!search->Next(findData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE findFile) {
  // The type is checked first, so a handle of another kind is refused and stays open.
  if (!platform::LookupHandleAs<FindObject>(findFile) || !platform::UnregisterHandle(findFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
