// Helpers shared by the line, shape and text drawing of GDI, internal to platform/.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "platform/win/gdi/gdi_object.h"

namespace platform::gdi {

// The centre of device pixel p in Qt's coordinates, where pixels are unit squares.
inline QPointF PixelCentre(QPoint p) { return QPointF(p.x() + 0.5, p.y() + 0.5); }

// A coverage mask for the device box, drawn by draw(painter) in device
// coordinates with antialiasing off; null when box is empty.
template <class Draw>
QImage RenderMask(QRect box, Draw draw) {
  QImage mask = NewMask(box);
  if (mask.isNull()) return mask;
  QPainter painter(&mask);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.translate(-box.topLeft());
  draw(painter);
  return mask;
}

// A pen as wide as width with the ends and joins of shape (round unless
// ExtCreatePen asked otherwise), for masks.
QPen MaskPen(int width, const Pen& shape);

// Draws the device points with the DC's pen (line, width as from PenLine).
// An open polyline leaves out its final point; a closed one draws every point.
void StrokePolyline(Dc& dc, const QPolygon& points, bool closed, LinePen& line, int width);

// GBK bytes as Qt text.
QString FromGbk(const char* text, size_t length);

// Draws text with its cell's top-left corner at device point `at` in the DC's
// text colour, after filling the cell with the background colour in OPAQUE
// mode. limit, when given, clips as well (device coordinates). Returns the
// cell's width.
int DrawTextRun(Dc& dc, QPoint at, const QString& text, const QRect* limit);

}  // namespace platform::gdi
