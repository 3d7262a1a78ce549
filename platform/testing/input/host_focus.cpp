/*
 * Plays the window manager's part by moving Qt's activation between the program's windows and a
 * plain widget that stands for another program. LeaveProgram and ReturnToProgram share that widget
 * and wait for the change, while HostActivate only asks for it. The remaining functions read the
 * state Qt holds or type keys into its focus widget.
 */
#include "platform/testing/input/host_focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/testing/input/driver.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform::testing {
namespace {

QWidget* WidgetOf(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->widget : nullptr;
}

QWidget* OtherProgramWindow() {
  static QPointer<QWidget> other;
  // Made on first use, and again if the widget has been deleted since.
  if (!other) {
    other = new QWidget(nullptr, Qt::Window);
    other->setGeometry(0, 0, 50, 50);
  }
  return other;
}

bool HostActivates(QWidget* widget) {
  widget->show();
  widget->activateWindow();
  return PumpUntil([widget] { return QApplication::activeWindow() == widget; }, kPumpTimeoutMs);
}

}  // namespace

void HostKeyPress(int vk) {
  bool keypad = false;
  const int key = QtKeyFromVirtualKey(vk, &keypad);
  // Alt counts as held during its own shortcut query and press, but no longer at its release.
  const Qt::KeyboardModifiers held = key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
  for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
    // Looked up afresh for each event, since handling the one before may have moved the focus;
    // without a focus widget the rest is dropped.
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    QKeyEvent e(type, key, type == QEvent::KeyRelease ? Qt::NoModifier : held);
    QApplication::sendEvent(focus, &e);
    PumpUntilIdle();
  }
}

bool LeaveProgram() { return HostActivates(OtherProgramWindow()); }

bool ReturnToProgram(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  bool back = widget && HostActivates(widget->window());
  // Hidden after the activation attempt, and also when that failed.
  OtherProgramWindow()->hide();
  return back;
}

void HostActivate(HWND hwnd) {
  if (QWidget* widget = WidgetOf(hwnd)) widget->window()->activateWindow();
}

bool HostActive(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  return widget && QApplication::activeWindow() == widget->window();
}

bool HostKeepsOnTop(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  return widget && (widget->window()->windowFlags() & Qt::WindowStaysOnTopHint);
}

HWND HostTransientFor(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
  if (!window || !window->transientParent()) return nullptr;
  // The X11 backend writes the owner out for these kinds of window only; a
  // plain window keeps its transient parent to itself.
  switch (window->type()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::SplashScreen:
    case Qt::ToolTip:
    case Qt::Drawer:
    case Qt::Popup: break;
    default: return nullptr;
  }
  for (HWND top : TopLevelWindows()) {
    QWidget* other = WidgetOf(top);
    // A transient parent that belongs to none of the program's top-level windows gives null.
    if (other && other->windowHandle() == window->transientParent()) return top;
  }
  return nullptr;
}

}  // namespace platform::testing
