#include "platform/win/desktop/desktop_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/win/desktop/desktop.h"
#include "platform/win/desktop/desktop_registry.h"
#include "platform/win/desktop/desktop_server.h"
#include "platform/win/input/input.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/window/messages.h"
#include "platform/win/process/threads.h"
#include "platform/win/window/window_system.h"

namespace platform::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// How long a call waits for the other program: to connect, to hand over its
// request, and for the answer.
constexpr int kAnswerMs = 5000;
// A program that let a call wait out its bound is passed over for this long:
// a window search or the exit costs one bound, not one per call.
constexpr auto kDeafFor = std::chrono::seconds(10);
// An idle connection kept longer might be closed by the other program (it
// closes those idle for a minute) while a request is on its way.
constexpr auto kIdleKept = std::chrono::seconds(30);

// Idle connections per slot: a call takes one (or opens one) for its request
// and reply, so nested and concurrent calls never share a connection.
struct Idle {
  int fd;
  Clock::time_point since;
};
struct Pool {
  std::mutex lock;
  std::map<int, std::vector<Idle>> idle;
  struct DeafMark {
    Clock::time_point until;
    uint64_t socket;  // the program's socket then: a program started in the slot since is heard
  };
  std::map<int, DeafMark> deaf;
};

Pool& Connections() {
  static auto* pool = new Pool;
  return *pool;
}

int TakeIdle(int slot) {
  Pool& pool = Connections();
  std::lock_guard<std::mutex> guard(pool.lock);
  std::vector<Idle>& idle = pool.idle[slot];
  const Clock::time_point stale = Clock::now() - kIdleKept;
  while (!idle.empty()) {
    const Idle last = idle.back();
    idle.pop_back();
    if (last.since > stale) return last.fd;
    close(last.fd);
  }
  return -1;
}

void GiveBack(int slot, int fd) {
  Pool& pool = Connections();
  std::lock_guard<std::mutex> guard(pool.lock);
  pool.idle[slot].push_back({fd, Clock::now()});
}

bool Deaf(int slot) {
  const uint64_t socket = SocketIdentity(slot);
  Pool& pool = Connections();
  std::lock_guard<std::mutex> guard(pool.lock);
  const auto mark = pool.deaf.find(slot);
  return mark != pool.deaf.end() && Clock::now() < mark->second.until && mark->second.socket == socket;
}

void MarkDeaf(int slot) {
  const uint64_t socket = SocketIdentity(slot);
  Pool& pool = Connections();
  std::lock_guard<std::mutex> guard(pool.lock);
  pool.deaf[slot] = {Clock::now() + kDeafFor, socket};
}

// While the GUI thread waits for another program, that program may call
// back into ours: those calls are served meanwhile, as Win32 does.
void ServeWhileWaiting() { ServiceIncomingSends(); }

// A call that failed says why in the last error: ERROR_TIMEOUT when the
// program let it run out its bound (or is passed over for having done so),
// so that the caller tells a program that did not answer from one that
// answered no; ERROR_INVALID_WINDOW_HANDLE when no program answers there.
bool Failed(int slot, Clock::time_point start) {
  const bool ranOut = Clock::now() - start >= std::chrono::milliseconds(kAnswerMs);
  if (ranOut) MarkDeaf(slot);
  SetLastError(ranOut ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

// Sends one request and, unless reply is null, waits for its answer.
bool Ask(int slot, Op op, const Writer& request, std::vector<uint8_t>* reply) {
  if (Deaf(slot)) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  const Clock::time_point start = Clock::now();
  int fd = TakeIdle(slot);
  if (fd < 0 || !WriteFrame(fd, op, request.body())) {
    // An idle connection may belong to a program that has ended since.
    if (fd >= 0) close(fd);
    fd = ConnectToSlot(slot, kAnswerMs);
    if (fd < 0 || !WriteFrame(fd, op, request.body())) {
      if (fd >= 0) close(fd);
      return Failed(slot, start);
    }
  }
  if (!reply) {
    GiveBack(slot, fd);
    return true;
  }
  Op answered;
  bool onGui = OnGuiThread();
  const int left = kAnswerMs - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    Clock::now() - start).count());
  if (!ReadFrame(fd, &answered, reply, std::max(left, 0), onGui ? ServeWhileWaiting : std::function<void()>()) ||
      answered != op) {
    close(fd);  // a late answer must not be read as the next call's
    return Failed(slot, start);
  }
  GiveBack(slot, fd);
  return true;
}

// A kRelative or kAct request: the window, what is asked, its argument.
bool AskAbout(HWND hwnd, Op op, uint32_t what, int argument, std::vector<uint8_t>* reply) {
  Writer w;
  w.U32(HandleValue(hwnd));
  w.U32(what);
  w.I32(argument);
  return Ask(SlotOf(hwnd), op, w, reply);
}

void PutMessage(Writer& w, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  w.U32(HandleValue(hwnd));
  w.U32(msg);
  w.U64(wParam);
  w.I64(lParam);
}

std::atomic<uintptr_t> gFollowed{0};

bool Activates(int command) {
  switch (command) {
    case SW_HIDE:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      return false;
  }
  return true;
}

bool RouteInput(InputKind kind, int x, int y, DWORD flags, DWORD data, bool* handled) {
  HWND followed = reinterpret_cast<HWND>(gFollowed.load());
  if (!followed || ApplyingForeignInput()) return false;
  Writer w;
  w.U32(static_cast<uint32_t>(kind));
  w.I32(x);
  w.I32(y);
  w.U32(flags);
  w.U32(data);
  std::vector<uint8_t> reply;
  uint32_t took = 0;
  if (!Ask(SlotOf(followed), Op::kInput, w, &reply) || !Reader(reply.data(), reply.size()).U32(&took)) {
    StopFollowing();
    return false;
  }
  *handled = took != 0;
  return true;
}

}  // namespace

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Writer w;
  PutMessage(w, hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (!cds || cds->cbData > kMaxCopyDataBytes || (cds->cbData && !cds->lpData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      EncodeCopyData(w, cds->dwData, cds->lpData, cds->cbData);
      break;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      size_t n = text ? strnlen(text, kMaxTextBytes + 1) : 0;
      if (n > kMaxTextBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w.Raw(text, n);
      break;
    }
    case WM_GETTEXT:
      if (!lParam || wParam == 0) return 0;
      break;
    default:
      if (!AcceptsForeignMessage(msg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
  }
  std::vector<uint8_t> reply;
  if (!Ask(SlotOf(hwnd), Op::kSend, w, &reply)) return 0;
  Reader r(reply.data(), reply.size());
  int64_t result = 0;
  if (!r.I64(&result)) return 0;
  if (msg == WM_GETTEXT) {
    // Copied into the caller's buffer of wParam bytes, always terminated.
    std::string text = r.Rest();
    size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
    auto* buffer = reinterpret_cast<char*>(lParam);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
  }
  return static_cast<LRESULT>(result);
}

BOOL Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Data that lives in our memory cannot be posted to another program.
  if (msg == WM_COPYDATA || msg == WM_GETTEXT || msg == WM_SETTEXT || !AcceptsForeignMessage(msg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Writer w;
  PutMessage(w, hwnd, msg, wParam, lParam);
  return Ask(SlotOf(hwnd), Op::kPost, w, nullptr) ? TRUE : FALSE;
}

WindowFacts Describe(HWND hwnd) {
  WindowFacts facts;
  Writer w;
  w.U32(HandleValue(hwnd));
  std::vector<uint8_t> reply;
  if (!Ask(SlotOf(hwnd), Op::kDescribe, w, &reply)) return facts;
  Reader r(reply.data(), reply.size());
  if (!DecodeFacts(r, &facts)) return WindowFacts{};
  return facts;
}

HWND Relate(HWND hwnd, Relative kind, int argument) {
  std::vector<uint8_t> reply;
  uint32_t related = 0;
  if (!AskAbout(hwnd, Op::kRelative, static_cast<uint32_t>(kind), argument, &reply) ||
      !Reader(reply.data(), reply.size()).U32(&related))
    return nullptr;
  HWND result = HandleOf(related);
  // Only the program's own windows: a reply naming anything else is ignored.
  return SlotOf(result) == SlotOf(hwnd) ? result : nullptr;
}

LRESULT Act(HWND hwnd, Action action, int argument) {
  std::vector<uint8_t> reply;
  int64_t result = 0;
  if (!AskAbout(hwnd, Op::kAct, static_cast<uint32_t>(action), argument, &reply) ||
      !Reader(reply.data(), reply.size()).I64(&result))
    return 0;
  bool forward = action == Action::kBringToTop || action == Action::kSetForeground ||
                 (action == Action::kShow && Activates(argument));
  if (forward) FollowWithInput(hwnd);
  return static_cast<LRESULT>(result);
}

std::vector<TopLevel> Enumerate(int slot) {
  std::vector<TopLevel> windows;
  std::vector<uint8_t> reply;
  if (!Ask(slot, Op::kEnumerate, Writer(), &reply)) return windows;
  Reader r(reply.data(), reply.size());
  uint32_t count = 0;
  if (!r.U32(&count)) return windows;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t hwnd;
    TopLevel window;
    if (!r.U32(&hwnd) || !r.Text(&window.className) || !r.Text(&window.title)) break;
    window.hwnd = HandleOf(hwnd);
    if (SlotOf(window.hwnd) == slot) windows.push_back(std::move(window));
  }
  return windows;
}

void FollowWithInput(HWND hwnd) { gFollowed = reinterpret_cast<uintptr_t>(hwnd); }

void StopFollowing() { gFollowed = 0; }

bool RouteMouse(int x, int y, DWORD flags, DWORD data) {
  bool handled = false;
  if (!RouteInput(InputKind::kMouse, x, y, flags, data, &handled)) return false;
  constexpr DWORD kButtons = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_RIGHTDOWN |
                             MOUSEEVENTF_RIGHTUP | MOUSEEVENTF_MIDDLEDOWN | MOUSEEVENTF_MIDDLEUP;
  // A click that lands on none of its windows ends the following.
  if (!handled && (flags & kButtons)) StopFollowing();
  return handled;
}

bool RouteKey(BYTE vk, DWORD flags) {
  bool handled = false;
  return RouteInput(InputKind::kKey, vk, 0, flags, 0, &handled) && handled;
}

}  // namespace platform::desktop
