// The first socket object of the GUI thread makes the process's socket window. A test that may
// make it holds one of these, which frees the window again when the test made it, so that the
// next test finds no window bound, as the program starts.
#pragma once

#include "foundation/windows/esock_wnd.h"

class SocketWindowGuard {
 public:
  SocketWindowGuard() = default;
  SocketWindowGuard(const SocketWindowGuard&) = delete;
  SocketWindowGuard& operator=(const SocketWindowGuard&) = delete;
  ~SocketWindowGuard() {
    if (existed_ || !gSockWnd) return;
    delete gSockWnd;
    gSockWnd = nullptr;
  }

 private:
  bool existed_ = gSockWnd != nullptr;
};
