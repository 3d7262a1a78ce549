#include "shell/page/file_names.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/file_io.h"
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

bool ReadLastPage(char (&text)[kLastPageSize + 1]) {
  std::memset(text, 0, sizeof text);
  const int file = FileOpen(UserFile(kLastPageDat).path, "rb");
  if (file == -1) return false;
  const int got = FileRead(file, text, 1, kLastPageSize);
  FileClose(file);
  if (got == kLastPageSize) return true;
  std::memset(text, 0, sizeof text);
  return false;
}
