#include "platform/testing/input/drag.h"

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "platform/testing/input/driver.h"
#include "platform/win/shell/drag_loop.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform::testing {
namespace {

// Far enough to pass any drag threshold a source may apply.
constexpr int kStartDistance = 8;
// The pointer's pace on the way to the target, in pixels a move.
constexpr int kDropStep = 4;

QWidget* WidgetOf(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->widget : nullptr;
}

// A mouse event at a screen point, delivered to the widget that holds the mouse.
void SendAt(QWidget* holder, QEvent::Type type, QPoint screen, Qt::MouseButtons held) {
  QPointF local = holder->mapFromGlobal(QPointF(screen));
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, local, QPointF(screen), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(holder, &e);
}

}  // namespace

bool DragAndDrop(HWND from, int x, int y, HWND to, int toX, int toY, DragEnd end, int timeoutMs) {
  QWidget* source = WidgetOf(from);
  QWidget* target = WidgetOf(to);
  if (!source || !target) return false;
  QPoint goal = target->mapToGlobal(QPoint(toX, toY));
  MouseDown(from, x, y);
  MouseMove(from, x + kStartDistance, y);

  bool ran = false;
  bool ended = false;
  const QPoint started = source->mapToGlobal(QPoint(x + kStartDistance, y));
  const QPoint way = goal - started;
  const int length = std::max(std::abs(way.x()), std::abs(way.y()));
  int done = 0;
  QTimer feeder;
  // Runs inside the drag loop: the source started it from its mouse-move
  // handler. One move of a few pixels a tick, as a hand gives them, each
  // handled before the next; the end once the pointer reached the goal.
  QObject::connect(&feeder, &QTimer::timeout, [&] {
    if (ended || !DragLoopRunning()) return;
    ran = true;
    if (done < length) {
      done = std::min(done + kDropStep, length);
      SendAt(source, QEvent::MouseMove, started + way * done / length, Qt::LeftButton);
      return;
    }
    ended = true;
    SendAt(source, QEvent::MouseMove, goal, Qt::LeftButton);
    if (end == DragEnd::kEscape) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(source, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(source, &release);
    } else {
      SendAt(source, QEvent::MouseButtonRelease, goal, Qt::NoButton);
    }
  });
  feeder.start(1);
  PumpUntil([&] { return ended && !DragLoopRunning(); }, timeoutMs);
  feeder.stop();
  if (GetKeyState(VK_LBUTTON) < 0) {
    if (ran) {
      SendAt(source, QEvent::MouseButtonRelease, goal, Qt::NoButton);
    } else {
      MouseUp(from, x + kStartDistance, y);
    }
  }
  return ran;
}

bool MoveInSteps(HWND hwnd, POINT from, POINT to, int step, const std::function<void(POINT)>& eachMove) {
  const int dx = to.x - from.x, dy = to.y - from.y;
  const int length = std::max(std::abs(dx), std::abs(dy));
  const int pace = std::max(step, 1);
  for (int done = std::min(pace, length); length > 0; done = std::min(done + pace, length)) {
    const POINT at{from.x + dx * done / length, from.y + dy * done / length};
    MouseMove(hwnd, at.x, at.y);
    if (!PumpUntilIdle()) return false;
    if (eachMove) eachMove(at);
    if (done == length) break;
  }
  return true;
}

bool DragInSteps(HWND hwnd, const std::vector<POINT>& path, int step, const std::function<void(POINT)>& eachMove,
                 Button button) {
  if (path.empty()) return false;
  MouseDown(hwnd, path.front().x, path.front().y, button);
  bool handled = PumpUntilIdle();
  for (size_t i = 1; handled && i < path.size(); ++i) handled = MoveInSteps(hwnd, path[i - 1], path[i], step, eachMove);
  MouseUp(hwnd, path.back().x, path.back().y, button);
  return PumpUntilIdle() && handled;
}

}  // namespace platform::testing
