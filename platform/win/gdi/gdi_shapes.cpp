// Filled shapes, rectangles filled with a brush, pattern transfers and pixels.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/win/gdi/gdi_paint.h"

namespace gdi = platform::gdi;

namespace {

// Device rectangle of a Win32 rectangle, put in order; right and bottom excluded.
QRect Ordered(const gdi::Dc& dc, int left, int top, int right, int bottom) {
  // The corners are put in order before ToDevice maps them, and the size is b minus a, so the
  // right and bottom edges stay outside. With an identity mapping, left 10 and right 4 give a
  // rectangle of width 6 covering pixels 4 to 9. Equal edges give an empty rectangle, which
  // callers have to expect.
  QPoint a = dc.ToDevice(std::min(left, right), std::min(top, bottom));
  QPoint b = dc.ToDevice(std::max(left, right), std::max(top, bottom));
  return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
}

// Carries the colour alone; the pen's rop2 and dashes stay in the LinePen, so callers pass
// line.rop2 separately.
gdi::Paint PenPaint(const gdi::LinePen& line) {
  gdi::Paint paint;
  paint.color = line.color;
  return paint;
}

// The outline of a shape: device corner points for polygonal shapes drawn with
// a 1-pixel pen (which keep their dash style), else a path to stroke.
struct Outline {
  // Corners in drawing order without repeating the first; DrawShape adds the closing edge itself.
  QPolygon corners;
  QPainterPath path;
};

// Fills `interior` with the brush and draws the outline with the pen, each
// pixel once: the outline's pixels are taken out of the fill.
void DrawShape(gdi::Dc& dc, const QPainterPath& interior, Qt::FillRule rule, const Outline& outline) {
  gdi::Target target{dc.surface(), dc.clip()};
  if (target.clip.rects.empty()) return;
  gdi::LinePen line;
  int width = 1;
  bool pen = gdi::PenLine(dc, &line, &width);
  // An empty interior turns the brush off, which is how Arc gets an outline without a fill.
  bool brush = dc.state.brush->style != BS_NULL && !interior.isEmpty();
  if (!pen && !brush) return;

  QRectF extent = interior.boundingRect() | outline.path.boundingRect() | QRectF(outline.corners.boundingRect());
  // Half of a wide pen lies outside the path, so the box grows beyond the extent: a width of 5
  // gives 5 / 2 + 2 = 4 pixels on each side. Both masks are made for this one box, so the same row
  // and column mean the same device pixel in each.
  int margin = width / 2 + 2;
  QRect box = extent.toAlignedRect().adjusted(-margin, -margin, margin, margin) & target.clip.bounds;
  if (box.isEmpty()) return;

  QImage stroke;
  if (pen) {
    stroke = gdi::NewMask(box);
    if (stroke.isNull()) return;
    // The modulo closes the polygon: three corners give the edges 0-1, 1-2 and 2-0. The mask gets
    // no dash style, so the pixels in the gaps of a dashed pen are taken out of the fill too, and
    // DrawLine below decides what happens to them.
    if (width <= 1 && !outline.corners.isEmpty()) {
      const QPolygon& c = outline.corners;
      for (qsizetype i = 0; i < c.size(); ++i) gdi::DrawLineInMask(stroke, box.topLeft(), c[i], c[(i + 1) % c.size()]);
    } else {
      QPainter p(&stroke);
      p.setRenderHint(QPainter::Antialiasing, false);
      // Paths are in device coordinates while the mask starts at the box's top left corner. The
      // painter ends with this block, before the mask is read.
      p.translate(-box.topLeft());
      QPainterPath path = outline.path;
      if (!outline.corners.isEmpty()) {
        path.moveTo(gdi::PixelCentre(outline.corners[0]));
        for (qsizetype i = 1; i < outline.corners.size(); ++i) path.lineTo(gdi::PixelCentre(outline.corners[i]));
        path.closeSubpath();
      }
      QPen qpen = gdi::MaskPen(width, *dc.state.pen);
      // A QPen of width 0 is cosmetic: it is one pixel wide whatever the transform.
      if (width <= 1) qpen.setWidth(0);
      // Set after MaskPen so that it replaces whatever join that pen came with; corners of wide
      // outlines stay pointed.
      qpen.setJoinStyle(Qt::MiterJoin);
      p.strokePath(path, qpen);
    }
  }
  if (brush) {
    QPainterPath filled = interior;
    filled.setFillRule(rule);
    QImage fill = gdi::RenderMask(box, [&](QPainter& p) { p.fillPath(filled, Qt::black); });
    if (fill.isNull()) return;
    // Without this step an outline pixel would be combined twice, first with the brush and then
    // with the pen, which shows as soon as the raster operation depends on the destination, as
    // R2_XORPEN does.
    if (!stroke.isNull()) {
      for (int y = 0; y < fill.height(); ++y) {
        uint8_t* f = fill.scanLine(y);
        const uint8_t* s = stroke.constScanLine(y);
        for (int x = 0; x < fill.width(); ++x)
          if (s[x]) f[x] = 0;
      }
    }
    gdi::ComposeMask(target, fill, box.topLeft(), gdi::BrushPaint(dc, *dc.state.brush), dc.state.rop2);
  }
  if (!pen) return;
  // A dashed thin polygon is drawn edge by edge, since composing the stroke mask would paint its
  // edges solid.
  if (width <= 1 && line.dashes && !outline.corners.isEmpty()) {
    const QPolygon& c = outline.corners;
    for (qsizetype i = 0; i < c.size(); ++i) gdi::DrawLine(target, c[i], c[(i + 1) % c.size()], line);
    return;
  }
  gdi::ComposeMask(target, stroke, box.topLeft(), PenPaint(line), line.rop2);
}

// The shape's rectangle shrunk by one pixel right and bottom when there is no
// pen, as on Win32; also the rectangle the outline is drawn through.
QRect ShapeRect(const gdi::Dc& dc, int left, int top, int right, int bottom) {
  QRect r = Ordered(dc, left, top, right, bottom);
  // With PS_NULL a 10 pixel wide shape becomes 9 wide, and one that is a single pixel wide becomes
  // empty, so callers return TRUE without drawing.
  if (dc.state.pen->style == PS_NULL) r.adjust(0, 0, -1, -1);
  return r;
}

// The rectangle through the centres of its edge pixels, for stroking curves.
QRectF CentreRect(QRect r) { return QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1); }

// Angle, in degrees counter-clockwise from 3 o'clock, of the point on the
// ellipse inscribed in r where the ray from its centre towards p meets it
// (the parameter of that point, as QPainterPath::arcTo takes it).
double EllipseAngle(QRectF r, QPointF p) {
  // The lower limit of 0.5 avoids a division by zero: CentreRect gives width 0 for a shape one
  // pixel wide.
  double rx = std::max(r.width() / 2, 0.5), ry = std::max(r.height() / 2, 0.5);
  QPointF c = r.center();
  // Device y grows downwards, hence the minus sign. Dividing by the radii turns the ray's
  // direction into the ellipse parameter: with rx 20 and ry 10, an offset of (20, -10) gives
  // atan2(1, 1), which is 45 degrees and not the ray's own 26.6.
  return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
}

// Arc is stroked only; Pie closes through the centre and Chord joins the two ends directly. Both
// of these are also filled.
enum class ArcKind { Arc, Pie, Chord };

BOOL DrawArc(HDC handle, ArcKind kind, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
             int yEnd) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  QRect r = ShapeRect(*dc, left, top, right, bottom);
  if (r.isEmpty()) return TRUE;
  QRectF centre = CentreRect(r);
  double start = EllipseAngle(centre, gdi::PixelCentre(dc->ToDevice(xStart, yStart)));
  double end = EllipseAngle(centre, gdi::PixelCentre(dc->ToDevice(xEnd, yEnd)));
  // The arc runs counter-clockwise from start to end, so the sweep is brought above 0 and at most
  // 360. Start 90 and end 45 give -45, then 315; equal angles give the whole ellipse.
  double sweep = end - start;
  while (sweep <= 0) sweep += 360;

  Outline outline;
  // arcTo joins the current position to the arc with a line, so the path must first be moved to
  // the arc's start.
  outline.path.arcMoveTo(centre, start);
  outline.path.arcTo(centre, start, sweep);
  if (kind == ArcKind::Pie) outline.path.lineTo(centre.center());
  if (kind != ArcKind::Arc) outline.path.closeSubpath();

  QPainterPath interior;
  if (kind != ArcKind::Arc) {
    // The fill uses the full pixel rectangle, while the outline runs through the centres of the
    // edge pixels. DrawShape removes the overlap.
    QRectF area(r);
    if (kind == ArcKind::Pie) interior.moveTo(area.center());
    else interior.arcMoveTo(area, start);
    interior.arcTo(area, start, sweep);
    interior.closeSubpath();
  }
  DrawShape(*dc, interior, Qt::OddEvenFill, outline);
  return TRUE;
}

// A brush handle, or a system colour index + 1 as FillRect also takes.
std::shared_ptr<gdi::Brush> BrushArgument(HBRUSH handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  // Index + 1 keeps colour 0 apart from a null handle: the value 5 means index 4. Handles from the
  // GDI table start at 0x1000, far above this range.
  if (value >= 1 && value <= COLOR_GRADIENTINACTIVECAPTION + 1)
    handle = GetSysColorBrush(static_cast<int>(value - 1));
  return gdi::LookupAs<gdi::Brush>(handle);
}

void FillWithBrush(gdi::Dc& dc, QRect area, const gdi::Brush& brush, DWORD rop3) {
  // A null brush is not an error: nothing is painted and the callers still report success.
  if (brush.style == BS_NULL || area.isEmpty()) return;
  gdi::Target target{dc.surface(), dc.clip()};
  gdi::Paint paint = gdi::BrushPaint(dc, brush);
  // PATCOPY replaces the destination, so it becomes a plain R2_COPYPEN fill; the DC's own rop2
  // plays no part in either branch.
  if (rop3 == PATCOPY) gdi::FillArea(target, area, paint, R2_COPYPEN);
  else gdi::PatternFill(target, area, paint, rop3);
}

}  // namespace

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  QRect r = ShapeRect(*dc, left, top, right, bottom);
  if (r.isEmpty()) return TRUE;
  gdi::LinePen line;
  int width = 1;
  bool pen = gdi::PenLine(*dc, &line, &width);
  // Both sides need at least 2 pixels so that opposite edges fall on different pixels. A 2 by 2
  // rectangle is all edge and has no inside.
  if (pen && width <= 1 && r.width() >= 2 && r.height() >= 2) {
    // The common case, without masks: the inside, then the four edges.
    gdi::Target target{dc->surface(), dc->clip()};
    if (dc->state.brush->style != BS_NULL)
      gdi::FillArea(target, r.adjusted(1, 1, -1, -1), gdi::BrushPaint(*dc, *dc->state.brush), dc->state.rop2);
    // QRect's corners are inclusive, so these are the last pixels inside the shape. Each edge
    // starts where the one before ended.
    QPoint tl = r.topLeft(), tr = r.topRight(), br = r.bottomRight(), bl = r.bottomLeft();
    gdi::DrawLine(target, tl, tr, line);
    gdi::DrawLine(target, tr, br, line);
    gdi::DrawLine(target, br, bl, line);
    gdi::DrawLine(target, bl, tl, line);
    return TRUE;
  }
  if (pen && width <= 1) {
    // One pixel wide or high: the pen covers it all.
    gdi::Target target{dc->surface(), dc->clip()};
    // Opposite edges would coincide here, and drawing them twice would undo an inverting rop2. One
    // fill touches each pixel once.
    gdi::FillArea(target, r, PenPaint(line), line.rop2);
    return TRUE;
  }
  QPainterPath interior;
  interior.addRect(QRectF(r));
  Outline outline;
  // Without a pen the path stays empty and DrawShape only fills.
  if (pen) outline.path.addRect(CentreRect(r));
  DrawShape(*dc, interior, Qt::OddEvenFill, outline);
  return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  QRect r = ShapeRect(*dc, left, top, right, bottom);
  if (r.isEmpty()) return TRUE;
  QPainterPath interior;
  interior.addEllipse(QRectF(r));
  Outline outline;
  // For a shape 10 pixels wide the fill spans 10 and this curve 9, from the centre of the first
  // pixel to that of the last.
  outline.path.addEllipse(CentreRect(r));
  DrawShape(*dc, interior, Qt::OddEvenFill, outline);
  return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  QRect r = ShapeRect(*dc, left, top, right, bottom);
  if (r.isEmpty()) return TRUE;
  // The corner arguments are the full width and height of the corner ellipse, so they are halved;
  // the sign is dropped and the radius stops at half the side. A cornerWidth of 40 on a shape 30
  // wide gives a radius of 15.
  double rx = std::clamp(std::abs(cornerWidth) / 2.0, 0.0, r.width() / 2.0);
  double ry = std::clamp(std::abs(cornerHeight) / 2.0, 0.0, r.height() / 2.0);
  QPainterPath interior;
  interior.addRoundedRect(QRectF(r), rx, ry);
  Outline outline;
  outline.path.addRoundedRect(CentreRect(r), rx, ry);
  DrawShape(*dc, interior, Qt::OddEvenFill, outline);
  return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawArc(dc, ArcKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawArc(dc, ArcKind::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawArc(dc, ArcKind::Chord, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  constexpr int kMaxPoints = 1 << 24;
  auto dc = gdi::LookupDc(handle);
  // The count is checked before it sizes the corner array; fewer than 2 points fail.
  if (!dc || !points || count < 2 || count > kMaxPoints) return FALSE;
  Outline outline;
  outline.corners.resize(count);
  for (int i = 0; i < count; ++i) outline.corners[i] = dc->ToDevice(points[i].x, points[i].y);
  QPainterPath interior;
  interior.addPolygon(QPolygonF(outline.corners));
  interior.closeSubpath();
  // The mode matters where edges cross: the middle of a five-pointed star drawn in one stroke is
  // filled with WINDING and left open with the odd-even rule.
  Qt::FillRule rule = dc->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  DrawShape(*dc, interior, rule, outline);
  return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  auto dc = gdi::LookupDc(handle);
  auto brush = BrushArgument(brushHandle);
  if (!dc || !rect || !brush) return 0;
  FillWithBrush(*dc, Ordered(*dc, rect->left, rect->top, rect->right, rect->bottom), *brush, PATCOPY);
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  auto dc = gdi::LookupDc(handle);
  auto brush = BrushArgument(brushHandle);
  if (!dc || !rect || !brush) return 0;
  QRect r = Ordered(*dc, rect->left, rect->top, rect->right, rect->bottom);
  if (r.isEmpty()) return 1;
  // The four strips share no pixel: a 10 by 6 frame is two rows of 10 and two columns of 4. The
  // size checks below drop strips that would repeat another one when the frame is one or two
  // pixels high or one wide.
  FillWithBrush(*dc, QRect(r.left(), r.top(), r.width(), 1), *brush, PATCOPY);
  if (r.height() > 1) FillWithBrush(*dc, QRect(r.left(), r.bottom(), r.width(), 1), *brush, PATCOPY);
  if (r.height() > 2) {
    FillWithBrush(*dc, QRect(r.left(), r.top() + 1, 1, r.height() - 2), *brush, PATCOPY);
    if (r.width() > 1) FillWithBrush(*dc, QRect(r.right(), r.top() + 1, 1, r.height() - 2), *brush, PATCOPY);
  }
  return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !rect) return FALSE;
  gdi::Target target{dc->surface(), dc->clip()};
  // DSTINVERT uses only the destination, so an empty Paint will do. A second call with the same
  // rectangle restores the pixels.
  gdi::PatternFill(target, Ordered(*dc, rect->left, rect->top, rect->right, rect->bottom), gdi::Paint(), DSTINVERT);
  return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !rect) return FALSE;
  QRect r = Ordered(*dc, rect->left, rect->top, rect->right, rect->bottom);
  if (r.isEmpty()) return TRUE;
  gdi::Target target{dc->surface(), dc->clip()};
  const gdi::Surface& s = target.surface;
  auto invert = [&](int x, int y) {
    // Every second pixel is inverted, chosen by device position: (4, 2) is, (5, 2) is not. The
    // same call made again therefore erases the frame.
    if (((x + y) & 1) == 0 && target.clip.Contains(x, y)) s.Put(x, y, ~s.Get(x, y) & gdi::kRgbMask);
  };
  for (int x = r.left(); x <= r.right(); ++x) {
    invert(x, r.top());
    // For a one-pixel-high frame the bottom row is the top row, and inverting it twice would leave
    // nothing visible.
    if (r.height() > 1) invert(x, r.bottom());
  }
  // The corners were done with the rows, so the columns skip the first and last row.
  for (int y = r.top() + 1; y < r.bottom(); ++y) {
    invert(r.left(), y);
    if (r.width() > 1) invert(r.right(), y);
  }
  return TRUE;
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  // A negative width or height extends the other way: x 10 with width -4 covers 6 to 9 under an
  // identity mapping.
  QRect area = Ordered(*dc, x, y, x + width, y + height);
  gdi::Target target{dc->surface(), dc->clip()};
  const gdi::Brush& brush = *dc->state.brush;
  if (brush.style == BS_NULL) {
    // Without a pattern only the operations that ignore it do anything.
    if (rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) gdi::PatternFill(target, area, gdi::Paint(), rop);
    return TRUE;
  }
  FillWithBrush(*dc, area, brush, rop);
  return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return CLR_INVALID;
  QPoint p = dc->ToDevice(x, y);
  const gdi::Clip& clip = dc->clip();
  // Outside the clip nothing is written and the call reports CLR_INVALID.
  if (!clip.Contains(p.x(), p.y())) return CLR_INVALID;
  dc->surface().Put(p.x(), p.y(), gdi::ToPixel(color));
  // This is the requested colour, not a value read back from the surface.
  return color & gdi::kRgbMask;
}

// Fails just where SetPixel returns CLR_INVALID: for an unknown DC or a point outside the clip.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC handle, int x, int y) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return CLR_INVALID;
  QPoint p = dc->ToDevice(x, y);
  // Reading is limited by the clip as well, not only by the surface.
  if (!dc->clip().Contains(p.x(), p.y())) return CLR_INVALID;
  return gdi::ToColorRef(dc->surface().Get(p.x(), p.y()));
}
