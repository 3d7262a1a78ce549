/*
 * Forks a child that runs the step without end and writes one byte into a pipe after each, 'y' or
 * 'n', which Stepped reads and counts. Steps finished ahead of a Stepped call wait in the pipe and
 * count for the next one. When pipe or fork fails, fd_ stays -1 and Stepped answers false for any
 * steps above 0.
 */
#include "platform/testing/process/process_beside.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform::testing {

ProcessBeside::ProcessBeside(const std::function<bool(int)>& step) {
  int ends[2];
  if (pipe(ends) != 0) return;
  const pid_t child = fork();
  if (child == 0) {
    // The child also dies when the thread that forked it ends without running the destructor.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(ends[0]);
    for (int done = 0;; ++done) {
      const char result = step(done) ? 'y' : 'n';
      if (write(ends[1], &result, 1) != 1) _exit(1);
    }
  }
  // With the parent's write end closed, a dead child reads as end of file in Stepped instead of a
  // wait until the timeout.
  close(ends[1]);
  if (child < 0) {
    close(ends[0]);
    return;
  }
  child_ = child;
  fd_ = ends[0];
}

ProcessBeside::~ProcessBeside() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (fd_ >= 0) close(fd_);
}

bool ProcessBeside::Stepped(int steps, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (steps > 0 && fd_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd ready{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) return false;
    char result = 0;
    if (read(fd_, &result, 1) != 1) return false;
    failed_ += result != 'y';
    --steps;
  }
  return steps <= 0;
}

}  // namespace platform::testing
