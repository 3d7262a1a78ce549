#include "shell/page/file_names.h"

#include <cstdio>
#include <cstring>

#include "marketdata/cache/replace_file.h"
#include "shell/entry/user_files.h"

bool IsDefaultPage(const char* pageFile) {
  return std::strcmp(pageFile, kDefaultPageText) == 0 || _stricmp(pageFile, kDefaultPagePath) == 0;
}

void UserPagePath(int number, char* out, int size) {
  char name[sizeof kUserPageFormat + 8];
  std::snprintf(name, sizeof name, kUserPageFormat, number);
  UserFilePath(name, out, size);
}

bool FreeUserPagePath(char* out, int size) {
  for (int number = 0; number < kPageNumbers; ++number) {
    UserPagePath(number, out, size);
    if (GetFileAttributesA(out) == INVALID_FILE_ATTRIBUTES) return true;
  }
  return false;
}

bool WriteLastPage(const char* text) {
  char record[kLastPageSize] = {};
  std::strncpy(record, text, kLastPageSize - 1);
  return ReplaceFileContents(UserFile(kLastPageDat).path, record, sizeof record);
}
