#include "platform/testing/input/title_buttons.h"

#include <QWidget>

#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform::testing {

bool HostOffersMaximize(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || w->parent) return false;
  const QWidget* widget = w->widget;
  const Qt::WindowFlags flags = widget->windowFlags();
  if (flags & Qt::FramelessWindowHint) return false;
  // A plain window that names no buttons gets all of them from Qt's X11 host.
  constexpr Qt::WindowFlags kButtons = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
  const bool allButtons =
      widget->windowType() == Qt::Window && !(flags & Qt::CustomizeWindowHint) && !(flags & kButtons);
  const bool button = allButtons || (flags & Qt::WindowMaximizeButtonHint);
  // Window managers that ignore the button hints offer maximising whatever may change size.
  const bool sizeable = widget->minimumSize() != widget->maximumSize();
  return button || sizeable;
}

}  // namespace platform::testing
