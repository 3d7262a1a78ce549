/*
 * Turns page numbers into user file paths and keeps the record of the last page open.
 * WriteLastPage and ReadLastPage share one fixed 260-byte layout, and LastPageRecord is the test
 * both ReadLastPage and SetAsideUnfitLastPage apply, so what the one refuses the other sets aside.
 */
#include "shell/page/file_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/files/file_io.h"
#include "foundation/files/set_aside.h"
#include "marketdata/cache/replace_file.h"
#include "shell/entry/user_files.h"

bool IsDefaultPage(const char* pageFile) {
  return std::strcmp(pageFile, kDefaultPageText) == 0 || _stricmp(pageFile, kDefaultPagePath) == 0;
}

void UserPagePath(int number, char* out, int size) {
  // 21 bytes: ten characters remain for the number, ample for 0 to 63.
  char name[sizeof kUserPageFormat + 8];
  std::snprintf(name, sizeof name, kUserPageFormat, number);
  UserFilePath(name, out, size);
}

bool FreeUserPagePath(char* out, int size) {
  for (int number = 0; number < kPageNumbers; ++number) {
    UserPagePath(number, out, size);
    if (GetFileAttributesA(out) == INVALID_FILE_ATTRIBUTES) return true;
  }
  // `out` then holds the path of number 63, a file that exists.
  return false;
}

bool WriteLastPage(const char* text) {
  char record[kLastPageSize] = {};
  // Byte 259 stays 0 from the initialiser, so the record is terminated even when the text is cut.
  std::strncpy(record, text, kLastPageSize - 1);
  return ReplaceFileContents(UserFile(kLastPageDat).path, record, sizeof record);
}

namespace {

// A record WriteLastPage makes: 260 bytes, a path without control bytes and
// its end within.
bool LastPageRecord(std::string_view record) {
  // Without a zero byte the path is the whole record, which the size comparison below then
  // refuses.
  const std::string_view path = record.substr(0, record.find('\0'));
  return record.size() == kLastPageSize && path.size() < record.size() &&
         std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

bool ReadLastPage(char (&text)[kLastPageSize + 1]) {
  std::memset(text, 0, sizeof text);
  const int file = FileOpen(UserFile(kLastPageDat).path, "rb");
  if (file == -1) return false;
  const DWORD size = FileGetSize(file);
  const int got = FileRead(file, text, 1, kLastPageSize);
  FileClose(file);
  // The file's size is compared too, since a longer file would also yield 260 bytes.
  if (size == kLastPageSize && got == kLastPageSize && LastPageRecord(std::string_view(text, kLastPageSize)))
    return true;
  std::memset(text, 0, sizeof text);
  return false;
}

bool SetAsideUnfitLastPage() { return SetAsideUnfit(UserFile(kLastPageDat).path, kLastPageSize, LastPageRecord); }
