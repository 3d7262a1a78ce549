#include "platform/testing/pictures/repaint_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QImage>

#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/win/process/pending_work.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/window/window_system.h"

namespace platform::testing {
namespace {

bool Masked(const std::vector<RepaintMask>& masks, int x, int y) {
  return std::any_of(masks.begin(), masks.end(), [&](const RepaintMask& m) {
    return x >= m.area.left && x < m.area.right && y >= m.area.top && y < m.area.bottom;
  });
}

// With KX_SHOT_DIR set, the two pictures of a difference are saved there for people to look at.
void SaveForPeople(const WindowImage& image, const char* name) {
  const char* dir = std::getenv("KX_SHOT_DIR");
  if (!dir || image.width <= 0) return;
  QImage out(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
             QImage::Format_ARGB32);
  out.save(QString::fromUtf8((std::string(dir) + "/" + name).c_str()));
}

std::string ClassOf(HWND hwnd) {
  char name[64] = "";
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

// The first window under hwnd (itself included) that still asks to be painted.
HWND StillToPaint(HWND hwnd) {
  const Window* w = FindWindowRecord(hwnd);
  if (w && IsWindowVisible(hwnd) && (!w->update.isEmpty() || w->internalPaint || w->ncPaintNeeded)) return hwnd;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (HWND found = StillToPaint(c)) return found;
  return nullptr;
}

// Why hwnd did not settle: the message that keeps coming or the window that
// keeps asking to be painted.
std::string WhyNotSettled(HWND hwnd) {
  MSG m;
  char text[160];
  if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
    std::snprintf(text, sizeof text, "message 0x%04X keeps coming to a %s window", m.message,
                  m.hwnd ? ClassOf(m.hwnd).c_str() : "thread's");
    return text;
  }
  if (HWND w = StillToPaint(hwnd)) {
    const Window* record = FindWindowRecord(w);
    return "a " + ClassOf(w) + " window keeps asking to be painted" +
           (record->ncPaintNeeded ? " (its frame)" : record->internalPaint ? " (an internal paint)" : "");
  }
  return "nothing is left, yet it took more than the bound";
}

// A view draws what a request brings once its reply has come: work under way
// (a request in flight) is waited for first, within a bound that a server
// under load meets; what is then still under way is named with a difference.
constexpr int kPendingWorkBoundMs = 15000;

bool Handled(HWND hwnd) {
  PumpUntil([] { return !MessagesWaiting() && PendingWork().empty(); }, kPendingWorkBoundMs);
  return PumpUntilIdle() && PumpUntilPainted(hwnd) && PumpUntilIdle();
}

// Qt's own widgets finish some work on their own timers once the messages are
// handled (an item view lays its rows out later, a text document lays itself
// out in steps and sets its scroll bar as it goes): the window has settled
// once its picture holds over a timer's tick that lets that work run.
constexpr int kQtStepMs = 20;
constexpr int kSettleRounds = 10;

// Empty once settled, else what kept it from settling.
std::string Settle(HWND hwnd) {
  if (!Handled(hwnd)) return WhyNotSettled(hwnd);
  WindowImage before = GrabWindowShot(hwnd);
  for (int round = 0; round < kSettleRounds; ++round) {
    if (!PumpUntilTimerTicked(kQtStepMs)) return "no timer ticked: " + WhyNotSettled(hwnd);
    if (!Handled(hwnd)) return WhyNotSettled(hwnd);
    WindowImage now = GrabWindowShot(hwnd);
    if (now.width == before.width && now.height == before.height && now.pixels == before.pixels) return {};
    before = std::move(now);
  }
  return {};  // still changing: what differs from a repaint is reported
}

}  // namespace

std::string DifferenceFromRepaint(HWND hwnd, const std::function<void()>& repaint,
                                  const std::vector<RepaintMask>& masks) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return {};
  if (const std::string why = Settle(hwnd); !why.empty()) return "the window did not settle: " + why;
  const WindowImage shown = GrabWindowShot(hwnd);
  const std::string underWay = PendingWork();
  if (repaint)
    repaint();
  else
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (const std::string why = Settle(hwnd); !why.empty()) return "the window did not settle after the repaint: " + why;
  const WindowImage drawn = GrabWindowShot(hwnd);
  if (shown.width != drawn.width || shown.height != drawn.height) return "the window changed its size on a repaint";
  int count = 0;
  RECT bounds{shown.width, shown.height, -1, -1};
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const size_t i = static_cast<size_t>(y) * shown.width + x;
      if (shown.pixels[i] == drawn.pixels[i] || Masked(masks, x, y)) continue;
      ++count;
      bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y), std::max<LONG>(bounds.right, x + 1),
                std::max<LONG>(bounds.bottom, y + 1)};
    }
  }
  if (count == 0) return {};
  SaveForPeople(shown, "repaint_check_shown.png");
  SaveForPeople(drawn, "repaint_check_repainted.png");
  WindowImage marked = shown;
  for (size_t i = 0; i < marked.pixels.size(); ++i)
    if (shown.pixels[i] != drawn.pixels[i]) marked.pixels[i] = 0xFFFF00FF;
  SaveForPeople(marked, "repaint_check_marked.png");
  char text[160];
  std::snprintf(text, sizeof text, "%d pixels differ from a repaint, within (%d,%d)-(%d,%d)", count,
                static_cast<int>(bounds.left), static_cast<int>(bounds.top), static_cast<int>(bounds.right),
                static_cast<int>(bounds.bottom));
  std::string out = text;
  if (!underWay.empty()) out += "; still under way when it was taken: " + underWay;
  for (const RepaintMask& m : masks) out += "; masked: " + m.why;
  return out;
}

}  // namespace platform::testing
