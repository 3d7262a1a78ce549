/*
 * Reads the cursor set on a window's Qt widget and reports it as a picture with its hot spot, or
 * compares it with a standard shape. A bitmap cursor counts as the program's own picture, so it
 * never matches a standard one. A window with no record gives an empty shape, false, or no event.
 */
#include "platform/testing/input/pointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QPixmap>

#include "platform/win/input/input.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform::testing {

PointerShape ShownPointer(HWND hwnd) {
  PointerShape shape;
  Window* w = FindWindowRecord(hwnd);
  if (!w) return shape;
  QCursor cursor = w->widget->cursor();
  if (cursor.shape() != Qt::BitmapCursor) return shape;
  shape.drawn = true;
  shape.hotX = cursor.hotSpot().x();
  shape.hotY = cursor.hotSpot().y();
  // Converting first makes the pixels 32-bit ARGB whatever depth the pixmap had; the loop then
  // stores them row by row, top row first.
  QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  shape.image.width = image.width();
  shape.image.height = image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) shape.image.pixels.push_back(image.pixel(x, y));
  return shape;
}

bool ShowsStandardPointer(HWND hwnd, LPCSTR id) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return false;
  QCursor cursor = w->widget->cursor();
  return cursor.shape() != Qt::BitmapCursor && cursor.shape() == HostCursorShape(LoadCursorA(nullptr, id));
}

void MouseLeaveProgram(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return;
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w->widget, &leave);
}

}  // namespace platform::testing
