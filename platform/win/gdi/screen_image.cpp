/*
 * Builds a picture of the primary screen by painting a grab of each shown top-level window over
 * the desktop colour, back to front.
 */
#include "platform/win/gdi/screen_image.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/window/window_system.h"

namespace platform {

void ComposeScreen(QImage* image) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the image keeps its own size.
  QSize size = screen ? screen->size() : image->size();
  // An image that already matches is painted over rather than replaced.
  if (image->size() != size || image->format() != QImage::Format_RGB32)
    *image = QImage(size, QImage::Format_RGB32);
  COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  image->fill(QColor(GetRValue(desktop), GetGValue(desktop), GetBValue(desktop)));
  QPainter painter(image);
  const std::vector<HWND>& windows = TopLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window* w = FindWindowRecord(*it);
    if (!w || !(w->style & WS_VISIBLE) || w->minimized) continue;
    QWidget* shown = OuterWidget(w);
    painter.drawPixmap(shown->geometry().topLeft(), shown->grab());
  }
}

}  // namespace platform
