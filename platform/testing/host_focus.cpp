/*
 * Moves the host's activation between the program's windows and a plain Qt window that stands for
 * another program, and reports which window is active or kept on top. Handles are resolved to
 * widgets, and queries on an unknown handle answer false.
 */
#include "platform/testing/host_focus.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "platform/testing/driver.h"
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
  // The QPointer turns null if the widget is destroyed, and a new one is then made.
  if (!other) {
    other = new QWidget(nullptr, Qt::Window);
    other->setGeometry(0, 0, 50, 50);
  }
  return other;
}

bool HostActivates(QWidget* widget) {
  widget->show();
  widget->activateWindow();
  // Activation may arrive later through the event loop, so the result is awaited.
  return PumpUntil([widget] { return QApplication::activeWindow() == widget; }, kPumpTimeoutMs);
}

}  // namespace

bool LeaveProgram() { return HostActivates(OtherProgramWindow()); }

bool ReturnToProgram(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  bool back = widget && HostActivates(widget->window());
  // Hidden even when the return failed.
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

}  // namespace platform::testing
