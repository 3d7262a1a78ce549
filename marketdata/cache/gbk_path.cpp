#include "marketdata/cache/gbk_path.h"

namespace {

constexpr unsigned char kGbkLeadByteFirst = 0x81;

// Walks the characters; `lastCharacter` receives the start of the last one.
int Walk(std::string_view path, int& lastCharacter) {
  int separator = -1;
  lastCharacter = -1;
  const int size = static_cast<int>(path.size());
  for (int i = 0; i < size;) {
    lastCharacter = i;
    if (static_cast<unsigned char>(path[i]) >= kGbkLeadByteFirst && i + 1 < size) {
      i += 2;
      continue;
    }
    if (path[i] == '\\') separator = i;
    ++i;
  }
  return separator;
}

}  // namespace

int LastPathSeparator(std::string_view path) {
  int last;
  return Walk(path, last);
}

bool EndsInPathSeparator(std::string_view path) {
  int last;
  Walk(path, last);
  return last >= 0 && path[last] == '\\';
}
