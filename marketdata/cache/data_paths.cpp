#include "marketdata/cache/data_paths.h"

#include <cstdio>

const char gDataRoot[] = "..\\";
char gUserDir[kUserDirSize];

char* UserFilePath(const char* name, char* out, int size) {
  if (out && size > 0) snprintf(out, static_cast<size_t>(size), "%s%s", gUserDir, name);
  return out;
}
