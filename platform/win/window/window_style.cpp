// A top-level window's styles as the host shows them: frame and caption,
// stacking, and the size limits the user may resize it within.
#include <QWidget>

#include "platform/win/window/messages.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {

void ApplyTopLevelStyle(Window* w) {
  QWidget* widget = w->widget;
  // A window whose caption was taken away shows no frame, whatever it was made as.
  Qt::WindowFlags wanted = TopLevelFlags(w->style, w->exStyle, FindWindowRecord(w->owner) != nullptr);
  // Flags the form library sets for the title-bar buttons are kept while there
  // is a title bar; a frameless window has none (and Qt would bring the frame
  // back for the buttons).
  constexpr Qt::WindowFlags kButtons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowMaximizeButtonHint;
  if ((w->style & WS_CAPTION) != WS_CAPTION) {
    wanted |= Qt::FramelessWindowHint;
  } else {
    wanted |= widget->windowFlags() & kButtons;
  }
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
  // The limits are of the whole window; the widget is that less the host's frame.
  QSize frame = widget->frameGeometry().size() - widget->size();
  auto limit = [](LONG value, int less) { return std::clamp<LONG>(value - less, 0, QWIDGETSIZE_MAX); };
  widget->setMinimumSize(limit(info.ptMinTrackSize.x, frame.width()), limit(info.ptMinTrackSize.y, frame.height()));
  widget->setMaximumSize(limit(info.ptMaxTrackSize.x, frame.width()), limit(info.ptMaxTrackSize.y, frame.height()));
}

}  // namespace platform
