#include "platform/testing/input/drag.h"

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
  QTimer feeder;
  // Runs inside the drag loop: the source started it from its mouse-move handler.
  QObject::connect(&feeder, &QTimer::timeout, [&] {
    if (ended || !DragLoopRunning()) return;
    ran = true;
    ended = true;
    SendAt(source, QEvent::MouseMove, goal - QPoint(1, 1), Qt::LeftButton);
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

}  // namespace platform::testing
