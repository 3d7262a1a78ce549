/*
 * Renders a window's Qt widget into a pixmap, which is either written as a PNG or turned into
 * pixels; a handle without a window record gives false or a default-made picture.
 */
#include "platform/testing/pictures/window_shot.h"

#include <QPixmap>
#include <QWidget>

#include "platform/testing/pictures/qt_image.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform::testing {

bool SaveWindowShotPng(HWND hwnd, const char* path) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !path) return false;
  return w->widget->grab().save(QString::fromLocal8Bit(path), "PNG");
}

WindowImage GrabWindowShot(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? ToWindowImage(w->widget->grab().toImage()) : WindowImage{};
}

}  // namespace platform::testing
