#include "foundation/files/create_directories.h"

#include <cstring>

#include "platform/win/winapi.h"

namespace {

constexpr int kPathBufferSize = 1024;
// A GBK lead byte; its trail byte may be 0x5C, the value of "\".
constexpr unsigned char kGbkLeadFirst = 0x81;
constexpr unsigned char kGbkLeadLast = 0xFE;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Bytes taken by the character at `text`: 2 for a GBK pair, else 1.
size_t CharLength(const char* text) {
  const auto byte = static_cast<unsigned char>(text[0]);
  return byte >= kGbkLeadFirst && byte <= kGbkLeadLast && text[1] ? 2 : 1;
}

bool EndsInSeparator(const char* text) {
  bool separator = false;
  for (; *text; text += CharLength(text)) separator = IsSeparator(*text);
  return separator;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// An empty component (root, doubled separator) or a drive ("c:") is never created.
bool IsCreatable(const char* component, size_t length, bool first) {
  if (length == 0) return false;
  return !(first && length == 2 && component[1] == ':');
}

}  // namespace

bool CreateDirectories(const char* path) {
  if (!path || !*path) return false;
  if (Exists(path)) return true;
  const size_t length = std::strlen(path);
  if (length >= kCreateDirectoriesMaxPath) return false;

  char buffer[kPathBufferSize];
  std::memcpy(buffer, path, length + 1);
  if (!EndsInSeparator(buffer)) {
    buffer[length] = '\\';
    buffer[length + 1] = '\0';
  }

  size_t componentStart = 0;
  for (size_t i = 0; buffer[i]; i += CharLength(buffer + i)) {
    if (!IsSeparator(buffer[i])) continue;
    const char separator = buffer[i];
    buffer[i] = '\0';
    if (IsCreatable(buffer + componentStart, i - componentStart, componentStart == 0) && !Exists(buffer)) {
      // Another process may have made it meanwhile; only a missing folder fails.
      if (!CreateDirectoryA(buffer, nullptr) && !IsFolder(buffer)) return false;
    }
    buffer[i] = separator;
    componentStart = i + 1;
  }
  return true;
}
