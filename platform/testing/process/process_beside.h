// A second program doing the same thing at once, for tests of what two
// programs do to one file: a child forked from this process runs `step` with
// 0, 1, 2, ... over and over until the object ends it (SIGKILL).
#pragma once

#include <functional>

namespace platform::testing {

class ProcessBeside {
 public:
  explicit ProcessBeside(const std::function<bool(int step)>& step);
  ~ProcessBeside();
  ProcessBeside(const ProcessBeside&) = delete;
  ProcessBeside& operator=(const ProcessBeside&) = delete;

  // Waits (up to timeoutMs) until the child has finished `steps` more steps;
  // false when it did not.
  bool Stepped(int steps, int timeoutMs);
  // The steps that answered false, of those Stepped has seen.
  int Failed() const { return failed_; }

 private:
  int child_ = -1;
  int fd_ = -1;
  int failed_ = 0;
};

}  // namespace platform::testing
