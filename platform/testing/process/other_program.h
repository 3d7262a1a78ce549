// Another program on the desktop, for tests of what other programs do to
// ours: platform's desktop peer, which passes on to our windows the
// messages it is handed, as its own. It ends with the object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/winapi.h"

namespace platform::testing {

class OtherProgram {
 public:
  OtherProgram();
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // Its main window once it is up, or null after timeoutMs.
  HWND Ready(int timeoutMs);

  struct Message {
    HWND window;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Every exchange with it below waits until a call that ran out its bound
  // (ours on it, or one of its on this program, which then passes this
  // program over for a while) is answered when tried again: on a loaded
  // machine a call may run out, and a call that did must never read as a
  // refusal. Repeated, a block may reach this program more than once. After
  // 40 s of calls running out, -1 (ReadText: a failure of the test).

  // Has it post (or send) the messages in turn; how many went out.
  LRESULT Pass(const std::vector<Message>& messages, bool send);
  // The same, then waits (up to timeoutMs) until this program has handled
  // them all: a last message to a window of the test's own marks the end.
  bool PassHandled(std::vector<Message> messages, bool send, int timeoutMs);

  // Has it post, then send, message numbers first to last to every window of
  // this program, found as another program finds them (the peer's "SWEP"):
  // per window the share (per thousand, 1000 all) of the numbers that the
  // seeded draw takes, and `always` whatever the draw, each with wParam 0 and
  // -1 and lParam 0, 0x10, -1 and a random address. Waits (up to timeoutMs)
  // until it is through; false when it did not get through.
  struct Sweep {
    uint64_t seed;
    UINT first, last, share;
    std::vector<UINT> always;
  };
  struct Swept {
    WPARAM messages = 0;  // posted and sent
    LPARAM windows = 0;
  };
  bool SweepAll(const Sweep& sweep, int timeoutMs, Swept* swept);

  // Has it do to windows of ours what another program may try; how many of
  // the show, top, foreground, repaint and text calls it saw succeed.
  enum class Operation : uint64_t { kShow, kBringToTop, kSetForeground, kInvalidate, kKey, kClick, kSetText };
  struct Act {
    HWND window;
    Operation operation;
    // kShow: SW_*; kKey: the virtual key; kClick: MAKELPARAM(x, y) on the
    // screen; kSetText: the number whose decimal digits become the text.
    int64_t argument;
  };
  LRESULT Do(const std::vector<Act>& acts);
  // Has it post the message `count` times with `wParam`, lParam counting up
  // from 0, as fast as it can, without waiting for it; Flooded tells when it is
  // through and how many posts it saw taken, or -1 while it is not.
  bool StartFlood(HWND window, UINT msg, uint32_t count, WPARAM wParam);
  LRESULT Flooded() const;
  // The text of a window of ours as it reads it (GetWindowTextA).
  std::string ReadText(HWND window);
  // The echoes of the blocks it was sent by this program's windows, oldest first.
  std::vector<std::string> Echoes() const;

 private:
  LRESULT ExchangeOnce(COPYDATASTRUCT* block);
  LRESULT Exchange(COPYDATASTRUCT* block);
  HWND reporter_ = nullptr;
  HWND main_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

}  // namespace platform::testing
