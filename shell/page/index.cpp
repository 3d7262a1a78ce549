#include "shell/page/index.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/files/file_io.h"
#include "foundation/files/gbk_text.h"
#include "foundation/files/set_aside.h"
#include "marketdata/cache/replace_file.h"
#include "shell/page/file_names.h"
#include "shell/page/file_reader.h"
#include "shell/entry/user_files.h"

CPageData gPageIndex[kMaxPageRows];
int gPageCount = 0;

namespace {

constexpr int kIndexVersionSize = sizeof(DWORD);
constexpr size_t kShortestPagePath = 10;

bool Listed(const char* path) {
  for (int row = 0; row < gPageCount; ++row)
    if (_stricmp(gPageIndex[row].path, path) == 0) return true;
  return false;
}

// Appends the file as a row when it is a page file; true when it was added.
// A page of the user's that is no page file is set aside, so that no save
// takes its name or place.
bool AddRow(const char* path, bool users) {
  CPageData row{};
  if (CheckPageFile(path, row.name) != PageFileCheck::kValid) {
    if (users && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) SetFileAside(path);
    return false;
  }
  std::strncpy(row.path, path, kPagePathSize - 1);
  gPageIndex[gPageCount++] = row;
  return true;
}

// True when an index this program cannot read (of another version, a row
// cut short) was set aside: the scans find the pages again. Rows beyond
// kMaxPageRows are left out as they are read, not a fault.
bool SetAsideUnfitIndex(const char* path) {
  constexpr size_t kLongestIndex = 1 << 20;  // thousands of rows: anything longer is no index
  return SetAsideUnfit(path, kLongestIndex, [](std::string_view bytes) {
    DWORD version = 0;
    if (bytes.size() < kIndexVersionSize || (bytes.size() - kIndexVersionSize) % kPagePathSize != 0) return false;
    std::memcpy(&version, bytes.data(), kIndexVersionSize);
    return version == kPageIndexVersion;
  });
}

// True when the index was set aside.
bool ReadIndexFile() {
  const UserFile index(kPageIndexFile);
  if (SetAsideUnfitIndex(index.path)) return true;
  const int file = FileOpen(index.path, "rb");
  if (file == -1) return false;
  DWORD version = 0;
  if (FileRead(file, &version, kIndexVersionSize, 1) == kIndexVersionSize && version == kPageIndexVersion) {
    char path[kPagePathSize];
    while (gPageCount < kMaxPageRows && FileRead(file, path, kPagePathSize, 1) == kPagePathSize) {
      path[kPagePathSize - 1] = 0;
      AddRow(path, _strnicmp(path, gUserDir, std::strlen(gUserDir)) == 0);
    }
  }
  FileClose(file);
  return false;
}

// The scanned pages of one folder; true when any was added.
bool ScanPages(bool userDirectory) {
  bool added = false;
  for (int number = 0; number < kPageNumbers && gPageCount < kMaxPageRows; ++number) {
    char path[kPagePathSize];
    if (userDirectory) {
      UserPagePath(number, path, sizeof path);
    } else {
      std::snprintf(path, sizeof path, kProgramPageFormat, number);
    }
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || Listed(path)) continue;
    added = AddRow(path, userDirectory) || added;
  }
  return added;
}

}  // namespace

PageFileCheck CheckPageFile(const char* path, char (&name)[kPageNameSize]) {
  const int file = FileOpen(path, "rb");
  if (file == -1) return PageFileCheck::kUnreadable;
  const DWORD size = FileGetSize(file);
  BYTE header[kPageHeaderSize] = {};
  const int wanted = size < kPageHeaderSize ? static_cast<int>(size) : kPageHeaderSize;
  const int got = FileRead(file, header, 1, wanted);
  FileClose(file);
  if (got != wanted || !CheckPageHeader(header, size)) return PageFileCheck::kNotPageFile;
  (void)CopyWholeText(name, reinterpret_cast<const char*>(header + kPageNameAt), kPageNameSize);
  return PageFileCheck::kValid;
}

int LastPageRow() {
  char text[kLastPageSize + 1];
  if (!ReadLastPage(text) || std::strlen(text) <= kShortestPagePath) return 0;
  for (int i = 0; i < gPageCount; ++i)
    if (_stricmp(gPageIndex[i].path, text) == 0) return i + 1;
  return 0;
}

void LoadPageIndex() {
  gPageCount = 0;
  (void)SetAsideUnfitLastPage();  // a record set aside names no page: the default page opens
  const bool setAside = ReadIndexFile();
  const bool programAdded = ScanPages(false);
  const bool userAdded = ScanPages(true);
  // Unwritten, the next start finds the same pages and lists them again.
  if (setAside || programAdded || userAdded) (void)SavePageIndex();
}

bool SavePageIndex() {
  std::vector<BYTE> bytes(kIndexVersionSize + static_cast<size_t>(gPageCount) * kPagePathSize, 0);
  const DWORD version = kPageIndexVersion;
  std::memcpy(bytes.data(), &version, sizeof version);
  for (int row = 0; row < gPageCount; ++row) {
    char* field = reinterpret_cast<char*>(bytes.data()) + kIndexVersionSize + row * kPagePathSize;
    std::strncpy(field, gPageIndex[row].path, kPagePathSize - 1);
  }
  return ReplaceFileContents(UserFile(kPageIndexFile).path, bytes.data(), bytes.size());
}
