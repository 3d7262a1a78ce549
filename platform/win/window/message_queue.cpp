#include "platform/win/desktop/desktop_client.h"
#include "platform/win/desktop/other_programs_filter.h"
#include "platform/win/window/message_queue.h"

#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/win/input/input.h"
#include "platform/win/input/input_flags.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/menu/menu_keys.h"
#include "platform/win/window/gui_application.h"
#include "platform/win/window/window_system.h"

namespace platform {
namespace {

// Client and non-client mouse messages, the wheel included.
bool IsMouseMessage(UINT message) {
  constexpr UINT kLastNonClientMouse = 0x00A9;  // WM_NCMBUTTONDBLCLK
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= kLastNonClientMouse);
}

// A mouse button pressed, in the client area or on the frame.
bool IsButtonDownMessage(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case 0x00A4: case 0x00A7:  // WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN
      return true;
  }
  return false;
}

// A mouse button released, in the client area or on the frame.
bool IsButtonRelease(UINT message) {
  switch (message) {
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_NCLBUTTONUP: case 0x00A5: case 0x00A8:  // WM_NCRBUTTONUP, WM_NCMBUTTONUP
      return true;
  }
  return false;
}

// One hand-over of a message sent from another thread.
struct PendingSend {
  std::function<LRESULT()> call;
  LRESULT result = 0;
  bool done = false;
};

// An input message with the key state as it was when the message was made.
struct InputMessage {
  MSG msg;
  KeyStateTable keys;
};

struct Queue {
  std::mutex lock;  // guards posted, sends, quit*, last* (other threads stamp posts with lastPos)
  std::condition_variable sendDone;
  std::deque<MSG> posted;
  std::deque<PendingSend*> sends;
  bool quitPending = false;
  int quitCode = 0;
  std::deque<InputMessage> input;  // GUI thread only
  size_t droppedFromOthers = 0;    // other programs' posts beyond their bound or already waiting
  std::atomic<bool> dispatchScheduled{false};
  // Qt loop levels at which a GetMessage/PeekMessage is pumping right now.
  std::vector<int> pumpLevels;
  int servicingSends = 0;
  DWORD lastTime = 0;
  POINT lastPos{0, 0};
};

Queue& TheQueue() {
  static Queue* queue = new Queue;
  return *queue;
}

// Messages handled per dispatch event before it yields to Qt again.
constexpr int kDispatchBatch = 64;

int CurrentLoopLevel() { return QThread::currentThread()->loopLevel(); }

bool Passes(const MSG& m, HWND filter, UINT min, UINT max) {
  if (min || max) {
    if (m.message < min || m.message > max) return false;
  }
  return PassesWindowFilter(m.hwnd, filter);
}

// Takes the first message that passes the filters. Other programs' messages
// wait while the user's input does (othersWait): however fast another program
// posts, keys and clicks come between its messages.
bool TakeFrom(std::deque<MSG>& queue, HWND filter, UINT min, UINT max, bool remove, MSG* out, bool othersWait) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    // Another program's message that the window does not take is dropped
    // here, before a message loop or hook can look at it.
    while (it != queue.end() && it->lPrivate && !TakesFromOtherProgram(it->hwnd, it->message, it->wParam))
      it = queue.erase(it);
    if (it == queue.end()) break;
    if ((othersWait && it->lPrivate) || !Passes(*it, filter, min, max)) continue;
    *out = *it;
    if (remove) queue.erase(it);
    return true;
  }
  return false;
}

// Finds the next message in Win32 order without waiting. WM_QUIT only for a
// loop of the program's (withQuit).
bool Retrieve(HWND filter, UINT min, UINT max, bool remove, MSG* out, bool withQuit = true) {
  Queue& q = TheQueue();
  ServiceIncomingSends();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    if (TakeFrom(q.posted, filter, min, max, remove, out, !q.input.empty())) return true;
  }
  // A key goes to the window that has the focus when it is taken from the
  // queue, not when it was typed: keys typed ahead of a window that opens
  // reach it.
  HWND focus = GetFocus();
  for (auto it = q.input.begin(); it != q.input.end();) {
    const bool key = it->msg.message >= WM_KEYFIRST && it->msg.message <= WM_KEYLAST;
    if (focus && key) it->msg.hwnd = focus;
    // While the menu bar has the keyboard, keys are its, however the program looks.
    if (key && MenuBarTakesKey(it->msg)) {
      KeyStateRetrieved(it->keys);
      it = q.input.erase(it);
      continue;
    }
    if (remove && IsButtonDownMessage(it->msg.message)) MenuKeysInterrupted();
    // A mouse message for a window disabled since it was queued (a modal form
    // came up, say from the press before it) is not its to handle.
    if (IsMouseMessage(it->msg.message) && InputBlocked(it->msg.hwnd)) {
      if (!remove) {
        ++it;
        continue;
      }
      KeyStateRetrieved(it->keys);
      it = q.input.erase(it);
      continue;
    }
    if (!Passes(it->msg, filter, min, max)) {
      ++it;
      continue;
    }
    *out = it->msg;
    if (remove) {
      KeyStateRetrieved(it->keys);
      if (key) MenuKeyRetrieved(it->msg);
      q.input.erase(it);
    }
    return true;
  }
  {
    std::lock_guard<std::mutex> guard(q.lock);
    // Input has gone, or none passed the filters: other programs' turn.
    if (TakeFrom(q.posted, filter, min, max, remove, out, false)) return true;
    if (withQuit && q.quitPending) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, MessageClockMs(), q.lastPos, 0};
      if (remove) q.quitPending = false;
      return true;
    }
  }
  auto inRange = [&](UINT m) { return (!min && !max) || (m >= min && m <= max); };
  if (inRange(WM_PAINT) && FindPaintMessage(filter, out)) return true;
  if (inRange(WM_TIMER) && FindTimerMessage(filter, remove, out)) return true;
  return false;
}

// Runs Qt's event processing while marking this loop level as pumped by us.
void ProcessQtEvents(QEventLoop::ProcessEventsFlags flags) {
  Queue& q = TheQueue();
  q.pumpLevels.push_back(CurrentLoopLevel());
  QCoreApplication::processEvents(flags);
  q.pumpLevels.pop_back();
}

void Remember(const MSG& m) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.lastTime = m.time;
  q.lastPos = m.pt;
}

bool PumpedHere() {
  Queue& q = TheQueue();
  return !q.pumpLevels.empty() && q.pumpLevels.back() == CurrentLoopLevel();
}

// The dispatch event: sends always; everything else only where no loop of ours pumps.
void DispatchPending() {
  Queue& q = TheQueue();
  q.dispatchScheduled = false;
  ServiceIncomingSends();
  if (PumpedHere()) return;
  for (int i = 0; i < kDispatchBatch; ++i) {
    MSG m;
    if (!Retrieve(nullptr, 0, 0, true, &m, false)) return;
    Remember(m);
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  RequestDispatch();
}

POINT CursorPoint() {
  QPoint p = CursorScreenPos();
  return POINT{p.x(), p.y()};
}

}  // namespace

DWORD MessageClockMs() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

MSG QueueInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Queue& q = TheQueue();
  MSG m{hwnd, msg, wParam, lParam, MessageClockMs(), CursorPoint(), 0};
  if (MenuLoopRunning() && IsButtonRelease(msg)) return m;
  if (msg == WM_MOUSEMOVE && !q.input.empty() && q.input.back().msg.message == WM_MOUSEMOVE &&
      q.input.back().msg.hwnd == hwnd && q.input.back().msg.wParam == wParam) {
    q.input.back() = InputMessage{m, LiveKeyState()};
  } else {
    q.input.push_back(InputMessage{m, LiveKeyState()});
  }
  RequestDispatch();
  return m;
}

bool InputWaiting() { return !TheQueue().input.empty(); }

void DiscardPendingReleases() {
  std::deque<InputMessage>& input = TheQueue().input;
  for (UINT release : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP}) {
    const auto first = std::find_if(input.begin(), input.end(), [release](const InputMessage& m) {
      return m.msg.message == release || m.msg.message == release - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    });
    if (first != input.end()) input.erase(first);
  }
}

bool SendsWaiting() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return !q.sends.empty();
}

bool MessagesWaiting() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return !q.input.empty() || !q.posted.empty() || !q.sends.empty();
}

void RequestDispatch() {
  Queue& q = TheQueue();
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || q.dispatchScheduled.exchange(true)) return;
  QMetaObject::invokeMethod(app, &DispatchPending, Qt::QueuedConnection);
}

LRESULT RunOnGuiThread(const std::function<LRESULT()>& call) {
  // Before the program made its application no thread would ever serve the
  // call (a box the program shows before its start-up): the main thread
  // makes the application, and so is the GUI thread, rather than wait for good.
  if (!QCoreApplication::instance() && gettid() == getpid()) NeedGuiApplication();
  if (OnGuiThread()) return call();
  Queue& q = TheQueue();
  PendingSend send{call};
  std::unique_lock<std::mutex> lock(q.lock);
  q.sends.push_back(&send);
  lock.unlock();
  RequestDispatch();
  lock.lock();
  q.sendDone.wait(lock, [&] { return send.done; });
  return send.result;
}

void ServiceIncomingSends() {
  Queue& q = TheQueue();
  for (;;) {
    PendingSend* send;
    {
      std::lock_guard<std::mutex> guard(q.lock);
      if (q.sends.empty()) return;
      send = q.sends.front();
      q.sends.pop_front();
    }
    ++q.servicingSends;
    LRESULT result = send->call();
    --q.servicingSends;
    {
      std::lock_guard<std::mutex> guard(q.lock);
      send->result = result;
      send->done = true;
    }
    q.sendDone.notify_all();
  }
}

void DiscardMessagesFor(HWND hwnd) {
  Queue& q = TheQueue();
  std::erase_if(q.input, [hwnd](const InputMessage& m) { return m.msg.hwnd == hwnd; });
  std::lock_guard<std::mutex> guard(q.lock);
  std::erase_if(q.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

bool PassesWindowFilter(HWND hwnd, HWND filter) {
  // (HWND)-1 asks for thread messages only.
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return hwnd == nullptr;
  if (!filter) return true;
  for (HWND h = hwnd; h; ) {
    if (h == filter) return true;
    Window* w = FindWindowRecord(h);
    h = w ? w->parent : nullptr;
  }
  return false;
}

}  // namespace platform

using platform::TheQueue;

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Send(hwnd, msg, wParam, lParam);
  if (platform::OnGuiThread()) return platform::CallWindowProcedure(hwnd, msg, wParam, lParam);
  if (!platform::WindowExists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return platform::RunOnGuiThread([=] { return platform::CallWindowProcedure(hwnd, msg, wParam, lParam); });
}

namespace platform {
namespace {

BOOL PostQueued(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD origin) {
  if (hwnd && !WindowExists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Queue& q = TheQueue();
  // The cursor position is read on the GUI thread only; other threads stamp the last one seen.
  POINT pt = OnGuiThread() ? CursorPoint() : POINT{0, 0};
  {
    std::lock_guard<std::mutex> guard(q.lock);
    if (!OnGuiThread()) pt = q.lastPos;
    q.posted.push_back(MSG{hwnd, msg, wParam, lParam, MessageClockMs(), pt, origin});
  }
  RequestDispatch();
  return TRUE;
}

}  // namespace

BOOL PostFromOtherProgram(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD otherProgram) {
  const DWORD origin = otherProgram ? otherProgram : kUnknownProgram;
  {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    // Bounded per sender, and the same message still waiting is not queued
    // twice: a flood costs the queue a few entries, never the memory.
    size_t waiting = 0;
    for (const MSG& m : q.posted) {
      if (m.lPrivate != origin) continue;
      if (m.hwnd == hwnd && m.message == msg && m.wParam == wParam && m.lParam == lParam) {
        ++q.droppedFromOthers;
        return TRUE;
      }
      ++waiting;
    }
    if (waiting >= kMaxPostedPerOtherProgram) {
      ++q.droppedFromOthers;
      return TRUE;
    }
  }
  return PostQueued(hwnd, msg, wParam, lParam, origin);
}

size_t PostsDroppedFromOtherPrograms() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return q.droppedFromOthers;
}

}  // namespace platform

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Post(hwnd, msg, wParam, lParam);
  return platform::PostQueued(hwnd, msg, wParam, lParam, 0);
}

BOOL PostThreadMessageA(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  platform::Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.quitPending = true;
    q.quitCode = exitCode;
  }
  platform::RequestDispatch();
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg || !platform::OnGuiThread()) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !platform::FindWindowRecord(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  platform::ProcessQtEvents(QEventLoop::AllEvents);
  while (!platform::Retrieve(hwnd, filterMin, filterMax, true, msg))
    platform::ProcessQtEvents(QEventLoop::WaitForMoreEvents);
  platform::Remember(*msg);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg || !platform::OnGuiThread()) return FALSE;
  if (!(remove & PM_NOYIELD)) platform::ProcessQtEvents(QEventLoop::AllEvents);
  if (!platform::Retrieve(hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0, msg)) return FALSE;
  platform::Remember(*msg);
  return TRUE;
}

BOOL WaitMessage() {
  if (!platform::OnGuiThread()) return FALSE;
  MSG m;
  while (!platform::Retrieve(nullptr, 0, 0, false, &m)) platform::ProcessQtEvents(QEventLoop::WaitForMoreEvents);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, platform::MessageClockMs());
    return 0;
  }
  if (!msg->hwnd) return 0;
  const LRESULT result =
      platform::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam, msg->lPrivate);
  // Whichever window a release reached, the states it ends are ended.
  const UINT m = msg->message;
  if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
      (m >= WM_NCMOUSEMOVE && m <= 0x00AD))  // 0xA0-0xAD: the non-client mouse messages
    platform::EndInputFlagsAtRest();
  return result;
}

LONG GetMessageTime() {
  platform::Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return static_cast<LONG>(q.lastTime);
}

DWORD GetMessagePos() {
  platform::Queue& q = TheQueue();
  POINT p;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    p = q.lastPos;
  }
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

BOOL InSendMessage() { return platform::OnGuiThread() && TheQueue().servicingSends > 0 ? TRUE : FALSE; }
