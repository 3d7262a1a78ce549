// SetTimer/KillTimer. Each timer runs a QTimer on the GUI thread that only
// marks it due; the queue reports a due timer once, when nothing else waits.
#include <QTimer>
#include <limits>
#include <list>

#include "platform/win/window/message_queue.h"
#include "platform/win/window/timer_internal.h"
#include "platform/win/window/window_system.h"

namespace platform {
namespace {

// Win32 raises shorter periods to this.
constexpr UINT kMinimumPeriodMs = 10;
// Ids of timers without a window start here, clear of the small ids windows use.
constexpr UINT_PTR kFirstThreadTimerId = 0x7FF0;

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  TIMERPROC proc;
  std::unique_ptr<QTimer> qt;
  bool due = false;
};

struct Timers {
  std::list<Timer> list;  // creation order: the earliest due timer is reported first
  UINT_PTR nextThreadId = kFirstThreadTimerId;
};

Timers& All() {
  static Timers* timers = new Timers;
  return *timers;
}

std::list<Timer>::iterator Find(HWND hwnd, UINT_PTR id) {
  auto& list = All().list;
  return std::find_if(list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

}  // namespace

void KillWindowTimers(HWND hwnd) { All().list.remove_if([hwnd](const Timer& t) { return t.hwnd == hwnd; }); }

bool FindTimerMessage(HWND filter, bool remove, MSG* out) {
  for (Timer& t : All().list) {
    if (!t.due || !PassesWindowFilter(t.hwnd, filter)) continue;
    QPoint cursor = CursorScreenPos();
    *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc),
               MessageClockMs(), POINT{cursor.x(), cursor.y()}, 0};
    if (remove) t.due = false;
    return true;
  }
  return false;
}

}  // namespace platform

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (!platform::OnGuiThread() || (hwnd && !platform::FindWindowRecord(hwnd))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  platform::Timers& timers = platform::All();
  auto it = platform::Find(hwnd, id);
  if (it == timers.list.end()) {
    if (!hwnd) id = timers.nextThreadId++;
    timers.list.push_back(platform::Timer{hwnd, id, proc, std::make_unique<QTimer>()});
    it = std::prev(timers.list.end());
    platform::Timer* timer = &*it;
    timer->qt->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer->qt.get(), &QTimer::timeout, [timer] {
      timer->due = true;
      platform::RequestDispatch();
    });
  }
  it->proc = proc;
  it->due = false;
  UINT period = std::clamp<UINT>(elapseMs, platform::kMinimumPeriodMs, std::numeric_limits<int>::max());
  it->qt->start(static_cast<int>(period));
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto it = platform::Find(hwnd, id);
  if (it == platform::All().list.end()) return FALSE;
  platform::All().list.erase(it);
  return TRUE;
}
