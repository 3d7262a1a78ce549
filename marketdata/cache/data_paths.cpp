#include "marketdata/cache/data_paths.h"

#include <cstdio>

const char gDataRoot[] = "..\\";
char gUserDir[kUserDirSize];

char* UserFilePath(const char* name, char* out, int size) {
  if (!out || size <= 0) return out;
  const int length = snprintf(out, static_cast<size_t>(size), "%s%s", gUserDir, name);
  // A path cut short would name another file, which a later save writes over:
  // a path that does not fit names no file, so opening it fails.
  if (length < 0 || length >= size) out[0] = '\0';
  return out;
}
