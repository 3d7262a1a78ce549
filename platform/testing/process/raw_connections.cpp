/*
 * Opens plain Unix stream connections to the program's own desktop socket and looks at them
 * without blocking, so a caller polls the two checks until the program has acted.
 * NoDescriptorsLeft uses up the process's descriptors and only then connects, which leaves the
 * program none for taking the connection in.
 */
#include "platform/testing/process/raw_connections.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/desktop/desktop_registry.h"

namespace platform::testing {
namespace {

bool OwnAddress(sockaddr_un* address) {
  const std::string path = platform::desktop::SocketPath(platform::desktop::OwnSlot());
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  // The path needs room for its ending zero, so one exactly as long as sun_path is refused too.
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

int ConnectToOwnDesktop() {
  sockaddr_un address;
  if (!OwnAddress(&address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Nothing to read yet means still open. A waiting byte is consumed here and gives false, so
// AnsweredByTheProgram, which only peeks, has to be asked first.
bool ClosedByTheProgram(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) != 1) return false;
  char byte;
  const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool AnsweredByTheProgram(int fd) {
  pollfd p{fd, POLLIN, 0};
  char byte;
  return poll(&p, 1, 0) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 1;
}

void CloseConnection(int fd) {
  if (fd >= 0) close(fd);
}

NoDescriptorsLeft::NoDescriptorsLeft() {
  sockaddr_un address;
  rlimit limit{};
  if (!OwnAddress(&address) || getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // Made before the limit drops, because connect needs no further descriptor but socket does.
  const int ready = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (ready < 0) return;
  // Past every descriptor open, the program's spare ones included.
  int highest = ready;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(fds)) highest = std::max(highest, std::atoi(entry->d_name));
    closedir(fds);
  }
  kept_ = limit.rlim_cur;
  rlimit low = limit;
  // The limit is one above the highest number allowed: with 20 the highest open, it becomes 36 and
  // 35 is the last that can be taken.
  low.rlim_cur = static_cast<rlim_t>(highest + 16);
  lowered_ = setrlimit(RLIMIT_NOFILE, &low) == 0;
  // Opens until it fails, which also fills the gaps below the highest descriptor.
  for (int fd; lowered_ && (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
  if (connect(ready, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    newcomer = ready;
  } else {
    close(ready);
  }
}

NoDescriptorsLeft::~NoDescriptorsLeft() {
  for (int fd : taken_) close(fd);
  if (newcomer >= 0) close(newcomer);
  if (!lowered_) return;
  // Read afresh so that only the soft limit goes back and the hard one stays as it is.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(kept_);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace platform::testing
