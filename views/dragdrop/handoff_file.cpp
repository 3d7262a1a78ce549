/*
 * Passes a dropped instrument through a small numbered file. WriteDropFile checks the text, splits
 * it at the first comma and creates the file; ReadDropFile takes the two halves back and deletes
 * it. Both build the path with DropFileName, so the number is all that has to travel between them.
 */
#include "views/dragdrop/handoff_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Numbers tried before a drop gives up on finding a free name.
constexpr int kNameAttempts = 1000;
UINT gNextDropFile = 1;

}  // namespace

void DropFileName(UINT number, char* out, int size) { std::snprintf(out, static_cast<size_t>(size), "c:\\%u.txt", number); }

bool WriteDropFile(const char* dragged, UINT& number) {
  if (!dragged) return false;
  const size_t length = strnlen(dragged, kDropFileBytes);
  if (length >= static_cast<size_t>(kDropFileBytes)) return false;
  const char* comma = static_cast<const char*>(std::memchr(dragged, ',', length));
  if (!comma || comma == dragged || comma + 1 == dragged + length) return false;
  char bytes[kDropFileBytes];
  // length is at most 63 here, so the terminator is copied along and still fits. Zeroing the comma
  // turns "dce,m01" into "dce\0m01\0", 8 bytes.
  std::memcpy(bytes, dragged, length + 1);
  bytes[comma - dragged] = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    number = gNextDropFile++;
    char name[MAX_PATH];
    DropFileName(number, name, sizeof name);
    // CREATE_NEW tests for the name and takes it in one step. Only a name clash moves on to the
    // next number; other errors end the attempt at once.
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(length + 1);
    const bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    CloseHandle(file);
    if (!ok) (void)DeleteFileA(name);  // a part-written drop file is read as no drop
    return ok;
  }
  return false;
}

bool ReadDropFile(UINT number, char (&market)[kDropTextSize], char (&code)[kDropTextSize]) {
  market[0] = code[0] = 0;
  char name[MAX_PATH];
  DropFileName(number, name, sizeof name);
  char bytes[kDropFileBytes] = {};
  DWORD read = 0;
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    if (!ReadFile(file, bytes, sizeof bytes, &read, nullptr)) read = 0;
    CloseHandle(file);
  }
  (void)DeleteFileA(name);  // read once: a file left behind is written over by the next drop
  // The search covers just the bytes read, because the zeroed buffer would otherwise supply a
  // terminator the file lacks. A failed open or read leaves read at 0, so nothing is found.
  const char* end = static_cast<const char*>(std::memchr(bytes, 0, read));
  if (!end) return false;
  const size_t first = static_cast<size_t>(end - bytes);
  // For the 8 bytes "dce\0m01\0", first is 3, rest is 4 and second becomes 3.
  const size_t rest = read - first - 1;
  const char* end2 = static_cast<const char*>(std::memchr(end + 1, 0, rest));
  if (!end2) return false;
  const size_t second = static_cast<size_t>(end2 - end - 1);
  if (first == 0 || second == 0 || first >= kDropTextSize || second >= kDropTextSize) return false;
  std::memcpy(market, bytes, first + 1);
  std::memcpy(code, end + 1, second + 1);
  return true;
}
