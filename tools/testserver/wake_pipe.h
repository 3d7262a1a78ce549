// A pipe that another thread writes to so that a loop's poll() returns: the
// loop polls readFd() and drains it; Wake() is safe from any thread.
#pragma once

namespace testserver {

class WakePipe {
 public:
  WakePipe() = default;
  ~WakePipe() { Close(); }
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  // Non-blocking, close-on-exec ends. False when the pipe cannot be made.
  bool Open();
  void Close();
  int readFd() const { return fds_[0]; }

  void Wake();
  void Drain();

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace testserver
