// A top-level window's styles as the host shows them: frame and caption,
// stacking, and the size limits the user may resize it within.
#include <QWidget>

#include "platform/win/messages.h"
#include "platform/win/window_system.h"
#include "platform/win/window_widget.h"

namespace platform {

void ApplyTopLevelStyle(Window* w) {
  QWidget* widget = w->widget;
  // A window whose caption was taken away shows no frame, whatever it was made as.
  Qt::WindowFlags wanted = TopLevelFlags(w->style, w->exStyle);
  if ((w->style & WS_CAPTION) != WS_CAPTION) wanted |= Qt::FramelessWindowHint;
  // Flags the form library sets for the title-bar buttons are kept.
  constexpr Qt::WindowFlags kButtons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowMaximizeButtonHint;
  wanted |= widget->windowFlags() & kButtons;
  if (wanted != widget->windowFlags()) {
    bool shown = widget->isVisible();
    QRect geometry = widget->geometry();
    widget->setWindowFlags(wanted);
    widget->setGeometry(geometry);
    // Changing the flags hides a window: show it again as it was.
    if (shown) {
      if (w->maximized) {
        widget->showMaximized();
      } else if (w->minimized) {
        widget->showMinimized();
      } else {
        widget->show();
      }
    }
  }
  ApplySizeLimits(w);
}

void ApplySizeLimits(Window* w) {
  HWND hwnd = w->handle;
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{0, 0};
  info.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  CallWindowProcedure(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (!(w = FindWindowRecord(hwnd))) return;
  QWidget* widget = w->widget;
  if (!(w->style & WS_THICKFRAME) && !w->maximized) {
    widget->setFixedSize(widget->size());
    return;
  }
  widget->setMinimumSize(std::max<LONG>(info.ptMinTrackSize.x, 0), std::max<LONG>(info.ptMinTrackSize.y, 0));
  widget->setMaximumSize(std::clamp<LONG>(info.ptMaxTrackSize.x, 0, QWIDGETSIZE_MAX),
                         std::clamp<LONG>(info.ptMaxTrackSize.y, 0, QWIDGETSIZE_MAX));
}

}  // namespace platform
