#include "platform/vcl/forms/window_frame.h"

#include <QWidget>

#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform::vcl {

int MenuBarHeight(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? platform::MenuBarHeight(w) : 0;
}

void ApplyFrame(HWND hwnd, const FrameLook& look, int width, int height) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || w->parent) return;
  QWidget* widget = w->widget;
  if (look.fixedSize) {
    widget->setFixedSize(width, height);
  } else {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  Qt::WindowFlags flags = widget->windowFlags();
  // A window whose caption was taken away has no title bar to put buttons on.
  if (flags & Qt::FramelessWindowHint) return;
  Qt::WindowFlags wanted = flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  wanted.setFlag(Qt::WindowSystemMenuHint, look.systemMenu);
  wanted.setFlag(Qt::WindowCloseButtonHint, look.systemMenu);
  wanted.setFlag(Qt::WindowMinimizeButtonHint, look.minimizeBox);
  wanted.setFlag(Qt::WindowMaximizeButtonHint, look.maximizeBox);
  if (wanted == flags) return;
  // Changing the flags hides a window: show it again as it was.
  bool visible = widget->isVisible();
  widget->setWindowFlags(wanted);
  if (visible) widget->show();
}

}  // namespace platform::vcl
