// Lines: the current position, LineTo and the polylines.
#include "platform/win/gdi/gdi_paint.h"

namespace gdi = platform::gdi;

namespace platform::gdi {

QPen MaskPen(int width, const Pen& shape) {
  QPen pen(Qt::black);
  // Black only marks coverage in the mask; the line's real colour is applied by ComposeMask in
  // StrokePolyline.
  pen.setWidth(width);
  switch (shape.endCap) {
    case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
    case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
    // Pens made by CreatePen never set a cap or join, so they arrive here with the round defaults
    // of Pen.
    default: pen.setCapStyle(Qt::RoundCap); break;
  }
  switch (shape.join) {
    case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
  }
  return pen;
}

// Picks one of three ways by width: separate thin segments up to 1 pixel, DrawWideLine for 2 or 3
// pixels with round caps and joins, and a painted mask for the rest. Points are in device
// coordinates.
void StrokePolyline(Dc& dc, const QPolygon& points, bool closed, LinePen& line, int width) {
  if (points.size() < 2) return;
  Target target{dc.surface(), dc.clip()};
  if (target.clip.rects.empty()) return;
  if (width <= 1) {
    for (qsizetype i = 0; i + 1 < points.size(); ++i) DrawLine(target, points[i], points[i + 1], line);
    if (closed) DrawLine(target, points.back(), points.front(), line);
    return;
  }
  const Pen& pen = *dc.state.pen;
  if (width <= 3 && pen.endCap == PS_ENDCAP_ROUND && pen.join == PS_JOIN_ROUND) {
    DrawWideLine(target, points.constData(), static_cast<size_t>(points.size()), closed, width, line.color, line.rop2);
    return;
  }
  // The box grows by half the pen plus two pixels, so a width of 10 adds 7 on each side. Cutting
  // it to the clip bounds keeps a long line from needing a mask larger than the area that can be
  // drawn on.
  int margin = width / 2 + 2;
  QRect box = points.boundingRect().adjusted(-margin, -margin, margin, margin) & target.clip.bounds;
  QImage mask = RenderMask(box, [&](QPainter& p) {
    QPainterPath path;
    path.moveTo(PixelCentre(points[0]));
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(PixelCentre(points[i]));
    if (closed) path.closeSubpath();
    p.strokePath(path, MaskPen(width, *dc.state.pen));
  });
  if (mask.isNull()) return;
  Paint paint;
  // Colour alone is enough, since PenLine gives no dashes to pens wider than 1.
  paint.color = line.color;
  ComposeMask(target, mask, box.topLeft(), paint, line.rop2);
}

}  // namespace platform::gdi

namespace {

// Draws the logical points as one open polyline with the selected pen.
BOOL DrawPolyline(gdi::Dc& dc, const POINT* points, size_t count) {
  gdi::LinePen line;
  int width = 1;
  // A null pen draws nothing but still counts as success.
  if (!gdi::PenLine(dc, &line, &width)) return TRUE;
  QPolygon device(static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) device[static_cast<int>(i)] = dc.ToDevice(points[i].x, points[i].y);
  gdi::StrokePolyline(dc, device, false, line, width);
  return TRUE;
}

// Bounds the point counts a caller can hand over in one call.
constexpr DWORD kMaxPoints = 1u << 24;

}  // namespace

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  // Must come before the new position is stored, or the caller would get back the point it passed
  // in.
  if (previous) *previous = POINT{dc->state.position.x(), dc->state.position.y()};
  dc->state.position = QPoint(x, y);
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, LPPOINT position) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !position) return FALSE;
  *position = POINT{dc->state.position.x(), dc->state.position.y()};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  // The start is copied before the position moves. The position then moves even when the pen is
  // null.
  POINT points[2] = {{dc->state.position.x(), dc->state.position.y()}, {x, y}};
  dc->state.position = QPoint(x, y);
  return DrawPolyline(*dc, points, 2);
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !points || count < 2 || static_cast<DWORD>(count) > kMaxPoints) return FALSE;
  return DrawPolyline(*dc, points, static_cast<size_t>(count));
}

BOOL PolylineTo(HDC handle, const POINT* points, DWORD count) {
  auto dc = gdi::LookupDc(handle);
  // One point is enough here, because the current position supplies the start of the line.
  if (!dc || !points || count == 0 || count > kMaxPoints) return FALSE;
  std::vector<POINT> all;
  all.reserve(count + 1);
  all.push_back(POINT{dc->state.position.x(), dc->state.position.y()});
  all.insert(all.end(), points, points + count);
  dc->state.position = QPoint(points[count - 1].x, points[count - 1].y);
  return DrawPolyline(*dc, all.data(), all.size());
}

BOOL PolyPolyline(HDC handle, const POINT* points, const DWORD* counts, DWORD polylines) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !points || !counts || polylines == 0 || polylines > kMaxPoints) return FALSE;
  // Counts are checked in full before any drawing, so a bad one leaves nothing half drawn. The sum
  // is 64-bit because two DWORD counts can already overflow 32 bits.
  uint64_t total = 0;
  for (DWORD i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  if (total > kMaxPoints) return FALSE;
  for (DWORD i = 0; i < polylines; ++i) {
    DrawPolyline(*dc, points, counts[i]);
    // With counts of 2 and 3, the second polyline starts at points[2]; no line joins the two.
    points += counts[i];
  }
  return TRUE;
}
