/*
 * Answers other programs' requests about this program's windows. A detached thread accepts
 * connections, and each one admitted gets its own thread, which reads a frame, has it answered and
 * reads the next until the connection ends. That thread decodes requests and writes replies, while
 * window calls other than posting run on the GUI thread through RunOnGuiThread. The sender's
 * process id is taken once, on accepting, and goes with each message it sends or posts. Admission
 * and leaving share one locked set of counts and must stay paired.
 */
#include "platform/win/desktop/desktop_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/win/desktop/desktop.h"
#include "platform/win/desktop/other_programs_filter.h"
#include "platform/win/desktop/desktop_registry.h"
#include "platform/win/desktop/desktop_wire.h"
#include "platform/win/input/input.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/window/paint.h"
#include "platform/win/window/messages.h"
#include "platform/win/process/threads.h"
#include "platform/win/window/window.h"
#include "platform/win/window/window_system.h"

namespace platform::desktop {
namespace {

// Set around replayed input. RouteInput in the client declines while it is set, so input that came
// from another program is not passed on to yet another or sent back.
bool gApplyingInput = false;

// A handle of this program's: requests never reach out to a third one.
bool Local(HWND hwnd) { return OwnSlot() != 0 && SlotOf(hwnd) == OwnSlot(); }

struct MessageFields {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Reads the fields in the order the client's PutMessage writes them. Whatever follows, such as
// copied data or text, stays in the reader for Send. A short body gives false and leaves *m unset.
bool ReadMessage(Reader& r, MessageFields* m) {
  uint32_t hwnd, msg;
  uint64_t wParam;
  int64_t lParam;
  if (!r.U32(&hwnd) || !r.U32(&msg) || !r.U64(&wParam) || !r.I64(&lParam)) return false;
  *m = MessageFields{HandleOf(hwnd), msg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)};
  return true;
}

// Their lParam is a pointer that means nothing outside the sender's memory, so the data travels in
// the request or reply, which Post has no place for.
bool Marshalled(UINT msg) { return msg == WM_COPYDATA || msg == WM_GETTEXT || msg == WM_SETTEXT; }

void Post(Reader& r, DWORD sender) {
  MessageFields m;
  if (!ReadMessage(r, &m) || !Local(m.hwnd) || Marshalled(m.msg) || !AcceptsForeignMessage(m.msg)) return;
  PostFromOtherProgram(m.hwnd, m.msg, m.wParam, m.lParam, sender);
}

// The connection's thread waits while the GUI thread runs the window procedure. A refused request
// returns 0, which the caller cannot tell from a procedure that answered 0; only WM_GETTEXT fills
// text.
LRESULT Send(Reader& r, std::string* text, DWORD sender) {
  MessageFields m;
  if (!ReadMessage(r, &m) || !Local(m.hwnd)) return 0;
  switch (m.msg) {
    case WM_COPYDATA: {
      CopyData data;
      if (!DecodeCopyData(r, &data)) return 0;  // a block whose length does not hold is dropped
      return RunOnGuiThread([&] {
        // Rebuilt around the bytes received here; the pointer holds only until the procedure
        // returns.
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(data.dwData), static_cast<DWORD>(data.bytes.size()),
                           data.bytes.empty() ? nullptr : data.bytes.data()};
        return CallWindowProcedure(m.hwnd, WM_COPYDATA, m.wParam, reinterpret_cast<LPARAM>(&cds), sender);
      });
    }
    case WM_GETTEXT: {
      // The size is the other program's number, so it is capped before memory is allocated for it.
      // With wParam 10, capacity is 10 and the buffer 11 zero bytes; a procedure that returns 50
      // is cut to n = 9, and the text ends earlier at a NUL among those nine.
      size_t capacity = std::min<size_t>(m.wParam, kMaxTextBytes + 1);
      if (capacity == 0) return 0;
      std::string buffer(capacity + 1, '\0');
      LRESULT got = RunOnGuiThread([&] {
        return CallWindowProcedure(m.hwnd, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(buffer.data()), sender);
      });
      size_t n = std::min<size_t>(got < 0 ? 0 : static_cast<size_t>(got), capacity - 1);
      text->assign(buffer.data(), strnlen(buffer.data(), n));
      return static_cast<LRESULT>(text->size());
    }
    case WM_SETTEXT: {
      // Checked before Rest copies the remaining bytes.
      if (r.left() > kMaxTextBytes) return 0;
      std::string value = r.Rest();
      return RunOnGuiThread(
          [&] { return CallWindowProcedure(m.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()), sender); });
    }
  }
  if (!AcceptsForeignMessage(m.msg)) return 0;
  return RunOnGuiThread([&] { return CallWindowProcedure(m.hwnd, m.msg, m.wParam, m.lParam, sender); });
}

WindowFacts Describe(HWND hwnd) {
  WindowFacts f;
  if (!Local(hwnd) || !IsWindow(hwnd)) return f;
  f.exists = true;
  f.processId = GetCurrentProcessId();
  // Names the GUI thread only because Answer runs Describe there.
  f.threadId = GetCurrentThreadId();
  GetWindowRect(hwnd, &f.rect);
  GetClientRect(hwnd, &f.clientRect);
  f.parent = GetParent(hwnd);
  f.style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  f.exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  f.id = GetWindowLongA(hwnd, GWL_ID);
  f.visible = IsWindowVisible(hwnd);
  f.iconic = IsIconic(hwnd);
  f.zoomed = IsZoomed(hwnd);
  f.enabled = IsWindowEnabled(hwnd);
  if (Window* w = FindWindowRecord(hwnd)) {
    f.className = w->windowClass->name;
    if (!(f.style & WS_CHILD)) f.title = w->text;  // what Enumerate hands every program already
  }
  return f;
}

// The count goes ahead of the entries, so windows being destroyed are left out before it is
// written. The pointers hold because the whole pass runs on the GUI thread.
void Enumerate(Writer& w) {
  std::vector<const Window*> shown;
  for (HWND hwnd : TopLevelWindows()) {
    const Window* window = FindWindowRecord(hwnd);
    if (window && !window->destroying) shown.push_back(window);
  }
  w.U32(static_cast<uint32_t>(shown.size()));
  for (const Window* window : shown) {
    w.U32(HandleValue(window->handle));
    w.Text(window->windowClass->name);
    w.Text(window->text);
  }
}

HWND Relate(HWND hwnd, uint32_t kind, int32_t argument) {
  if (!Local(hwnd)) return nullptr;
  switch (static_cast<Relative>(kind)) {
    case Relative::kDialogItem: return GetDlgItem(hwnd, argument);
    case Relative::kWindow: return GetWindow(hwnd, static_cast<UINT>(argument));
  }
  return nullptr;
}

// The action is a number off the wire and may match no enumerator: 0 then makes Act refuse it.
// Invalidating and updating share one permission.
DWORD OperationOf(Action action) {
  switch (action) {
    case Action::kShow: return OTHER_PROGRAM_SHOW;
    case Action::kBringToTop: return OTHER_PROGRAM_BRING_TO_TOP;
    case Action::kSetForeground: return OTHER_PROGRAM_SET_FOREGROUND;
    case Action::kInvalidate:
    case Action::kUpdate: return OTHER_PROGRAM_REPAINT;
  }
  return 0;
}

// The argument is the show command for kShow and the erase flag for kInvalidate; the other actions
// ignore it.
LRESULT Act(HWND hwnd, uint32_t action, int32_t argument) {
  const DWORD operation = OperationOf(static_cast<Action>(action));
  if (!Local(hwnd) || !operation || !TakesOperationFromOtherProgram(hwnd, operation)) return 0;
  switch (static_cast<Action>(action)) {
    case Action::kShow: return ShowWindow(hwnd, argument);
    case Action::kBringToTop: return BringWindowToTop(hwnd);
    case Action::kSetForeground: return SetForegroundWindow(hwnd);
    case Action::kInvalidate: return InvalidateRect(hwnd, nullptr, argument);
    case Action::kUpdate: return UpdateWindow(hwnd);
  }
  return 0;
}

// The top-level window that holds the window.
HWND TopLevelOf(HWND hwnd) {
  // The WS_CHILD test matters because GetParent gives the owner of an owned popup, and the climb
  // must stop at the popup itself.
  for (HWND parent; hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && (parent = GetParent(hwnd));) hwnd = parent;
  return hwnd;
}

// Where another program's input would land, if the window's class takes it:
// a key at the focus (or the active window), a click at the point.
bool InputTaken(InputKind kind, int32_t x, int32_t y) {
  HWND target = kind == InputKind::kKey ? (GetFocus() ? GetFocus() : GetActiveWindow()) : WindowFromPoint(POINT{x, y});
  return target && TakesOperationFromOtherProgram(TopLevelOf(target), OTHER_PROGRAM_INPUT);
}

// For a key, x carries the virtual key code and y is unused. The target is checked before the
// cursor moves, so refused input changes nothing; for a click, the refusal makes the client stop
// following.
bool ReplayInput(uint32_t kind, int32_t x, int32_t y, uint32_t flags, uint32_t data) {
  if (!InputTaken(static_cast<InputKind>(kind), x, y)) return false;
  gApplyingInput = true;
  bool handled = true;
  if (static_cast<InputKind>(kind) == InputKind::kKey) {
    keybd_event(static_cast<BYTE>(x), 0, flags, 0);
  } else {
    SetCursorPos(x, y);
    // SetCursorPos has already placed the pointer. A move with a left press (1 | 2) leaves 2 for
    // mouse_event, and a plain move leaves 0 and sends nothing more.
    DWORD buttons = flags & ~static_cast<DWORD>(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
    if (buttons) mouse_event(buttons, 0, 0, data, 0);
  }
  gApplyingInput = false;
  return handled;
}

// Answers one request; false when the connection should end.
bool Answer(int fd, Op op, const std::vector<uint8_t>& body, DWORD sender) {
  Reader r(body.data(), body.size());
  Writer reply;
  switch (op) {
    case Op::kPost:
      // No frame is written: the client reuses the connection without reading, and would take a
      // reply here for the answer to its next request.
      Post(r, sender);
      return true;
    case Op::kSend: {
      std::string text;
      LRESULT result = Send(r, &text, sender);
      reply.I64(result);
      reply.Raw(text.data(), text.size());
      break;
    }
    case Op::kDescribe: {
      uint32_t hwnd = 0;
      // A failed read leaves 0, which Local refuses, so the reply describes no window.
      r.U32(&hwnd);
      WindowFacts facts;
      RunOnGuiThread([&] {
        facts = Describe(HandleOf(hwnd));
        return LRESULT{0};
      });
      EncodeFacts(reply, facts);
      break;
    }
    case Op::kEnumerate:
      RunOnGuiThread([&] {
        Enumerate(reply);
        return LRESULT{0};
      });
      break;
    case Op::kRelative: {
      uint32_t hwnd = 0, kind = 0;
      int32_t argument = 0;
      // A short request is still answered, with 0, so that requests and replies stay in step.
      if (r.U32(&hwnd) && r.U32(&kind) && r.I32(&argument))
        RunOnGuiThread([&] {
          reply.U32(HandleValue(Relate(HandleOf(hwnd), kind, argument)));
          return LRESULT{0};
        });
      else
        reply.U32(0);
      break;
    }
    case Op::kAct: {
      uint32_t hwnd = 0, action = 0;
      int32_t argument = 0;
      LRESULT result = 0;
      if (r.U32(&hwnd) && r.U32(&action) && r.I32(&argument))
        result = RunOnGuiThread([&] { return Act(HandleOf(hwnd), action, argument); });
      reply.I64(result);
      break;
    }
    case Op::kInput: {
      uint32_t kind = 0, flags = 0, data = 0;
      int32_t x = 0, y = 0;
      bool handled = false;
      if (r.U32(&kind) && r.I32(&x) && r.I32(&y) && r.U32(&flags) && r.U32(&data))
        handled = RunOnGuiThread([&] { return LRESULT{ReplayInput(kind, x, y, flags, data)}; }) != 0;
      reply.U32(handled);
      break;
    }
    default:
      return false;
  }
  // The client drops the connection if the op that comes back is not the one it asked.
  return WriteFrame(fd, op, reply.body());
}

// The process at the other end of the connection, which every message on it
// comes from; kUnknownProgram when the system cannot tell.
DWORD PeerProcess(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer || peer.pid <= 0)
    return kUnknownProgram;
  return static_cast<DWORD>(peer.pid);
}

// Connections being served, in all and per program: each has a thread, and
// one program cannot take them all.
constexpr int kMaxConnections = 64;
constexpr int kMaxConnectionsPerProgram = 16;
// A connection with no request for this long is closed; a reply the other
// program does not read within kReplyMs ends its connection.
constexpr int kIdleMs = 60000;
constexpr int kReplyMs = 5000;

// The lock guards both counts; all equals the sum of perProgram.
struct Served {
  std::mutex lock;
  int all = 0;
  std::map<DWORD, int> perProgram;
};

// Never freed, since detached threads may still use it while the program exits.
Served& Connections() {
  static auto* served = new Served;
  return *served;
}

bool Admit(DWORD program) {
  Served& s = Connections();
  std::lock_guard<std::mutex> guard(s.lock);
  // The total is tested first, so a program refused for it leaves no zero entry in the map.
  if (s.all >= kMaxConnections || s.perProgram[program] >= kMaxConnectionsPerProgram) return false;
  ++s.all;
  ++s.perProgram[program];
  return true;
}

// Due once for each successful Admit. Erasing at zero keeps the map from growing with every
// process id that ever connected.
void Leave(DWORD program) {
  Served& s = Connections();
  std::lock_guard<std::mutex> guard(s.lock);
  --s.all;
  if (--s.perProgram[program] <= 0) s.perProgram.erase(program);
}

// Owns fd and the admission. Requests on one connection are answered strictly in turn.
void Serve(int fd, DWORD sender) {
  Op op;
  std::vector<uint8_t> body;
  while (ReadFrame(fd, &op, &body, kIdleMs) && Answer(fd, op, body, sender)) {
  }
  close(fd);
  Leave(sender);
}

// Serves the connection on a thread of its own, or refuses it (closes it)
// when the bounds are reached or no thread can be made.
void Take(int fd) {
  const DWORD sender = PeerProcess(fd);
  const timeval bound{kReplyMs / 1000, (kReplyMs % 1000) * 1000};
  if (!Admit(sender)) {
    close(fd);
    return;
  }
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  try {
    // Once the thread starts, Serve closes fd and leaves; if it cannot start, both are done here.
    std::thread(Serve, fd, sender).detach();
  } catch (const std::system_error&) {
    close(fd);
    Leave(sender);
  }
}

// A descriptor held in reserve: when the program has none left, it makes room
// to take the newcomer off the queue and refuse it, so the queue never stays
// full of connections nobody will serve.
int gSpare = -1;

// Closing the spare frees one descriptor for accept4. Should another thread take it first, the
// reopening may fail too, and the next call tries again at the top. Only the accepting thread
// touches gSpare, so it needs no lock.
void RefuseWithTheSpare(int listenFd) {
  if (gSpare < 0) gSpare = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (gSpare < 0) return;
  close(gSpare);
  gSpare = -1;
  int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) close(fd);
  gSpare = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void AcceptLoop(int listenFd) {
  gSpare = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int pauseMs = 0;
  for (;;) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      pauseMs = 0;
      Take(fd);
      continue;
    }
    // These concern one call or one lost connection, so there is no need to pause.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EMFILE || errno == ENFILE) RefuseWithTheSpare(listenFd);
    // Out of descriptors or memory, or whatever else: the loop pauses, a
    // little longer each time up to a second, and serves on.
    pauseMs = std::min(pauseMs ? pauseMs * 2 : 10, 1000);
    // With no descriptors, poll just sleeps: 10 ms, 20, 40 and so on to 640, then 1000, until a
    // connection is accepted and resets it.
    poll(nullptr, 0, pauseMs);
  }
}

}  // namespace

void StartServer(int listenFd) {
  try {
    std::thread(AcceptLoop, listenFd).detach();
  } catch (const std::system_error&) {
    close(listenFd);  // the program runs on, answering no other program
  }
}

int ConnectionsServed() {
  Served& s = Connections();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.all;
}

// Asked on both sides, by the client before it sends and here before delivery. Below WM_USER,
// whatever is neither key or mouse input nor listed is refused. The three marshalled messages pass
// too, so Post has to rule them out itself.
bool AcceptsForeignMessage(UINT msg) {
  if (msg >= WM_USER) return true;
  if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)) return true;
  switch (msg) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_SETREDRAW:
    case WM_ENABLE:
    case WM_SHOWWINDOW:
    case WM_GETTEXTLENGTH:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_COPYDATA:
    case WM_GETTEXT:
    case WM_SETTEXT:
      return true;
  }
  return false;
}

bool ApplyingForeignInput() { return gApplyingInput; }

}  // namespace platform::desktop
