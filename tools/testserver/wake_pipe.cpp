/*
 * Any number of unread bytes counts as one wake, until Drain empties the pipe.
 */
#include "tools/testserver/wake_pipe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace testserver {

bool WakePipe::Open() { return pipe2(fds_, O_NONBLOCK | O_CLOEXEC) == 0; }

void WakePipe::Close() {
  for (int& fd : fds_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void WakePipe::Wake() {
  char wake = 0;
  // A full pipe gives EAGAIN and ends the loop: its unread bytes already wake poll().
  while (write(fds_[1], &wake, 1) < 0 && errno == EINTR) {
  }
}

void WakePipe::Drain() {
  char drain[64];
  while (read(fds_[0], drain, sizeof drain) > 0) {
  }
}

}  // namespace testserver
