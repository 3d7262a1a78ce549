// The C runtime's thread start, case-blind comparisons and _access.
#include "platform/win/text/crt.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win/files/paths.h"
#include "platform/win/process/threads.h"

namespace {

constexpr int kExists = 0, kWrite = 2, kRead = 4;

// Takes an unsigned char so that bytes above 0x7F stay positive and order after ASCII.
int FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned initFlag,
                         unsigned* threadId) {
  if (!start || initFlag != 0) {
    errno = EINVAL;
    return 0;
  }
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, start, argument, 0, &id);
  if (!thread) {
    errno = EAGAIN;
    return 0;
  }
  // The new thread may already be running here, so start must not count on *threadId being set.
  if (threadId) *threadId = id;
  return reinterpret_cast<uintptr_t>(thread);
}

int _strnicmp(const char* a, const char* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    int x = FoldAscii(static_cast<unsigned char>(a[i])), y = FoldAscii(static_cast<unsigned char>(b[i]));
    // Equal zero bytes end both strings with 0; "ab" against "abc" gives 0 - 'c', below zero.
    if (x != y || x == 0) return x - y;
  }
  return 0;
}

// The count is the largest size_t, so only a difference or the terminator stops the comparison.
int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, static_cast<size_t>(-1)); }

int _access(const char* path, int mode) {
  if (!path || (mode & ~(kWrite | kRead)) != 0) {
    errno = EINVAL;
    return -1;
  }
  std::string host = platform::HostPath(path);
  if (host.empty()) {
    errno = ENOENT;
    return -1;
  }
  int want = (mode & kWrite ? W_OK : 0) | (mode & kRead ? R_OK : 0);
  // For mode 6 both rights must be granted; access sets errno itself on failure.
  return access(host.c_str(), mode == kExists ? F_OK : want);
}
