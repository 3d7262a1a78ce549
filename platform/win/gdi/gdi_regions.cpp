// Regions and the clip region of a DC.
#include <algorithm>

#include "platform/win/gdi/gdi_object.h"

namespace gdi = platform::gdi;

namespace {

// Works from how many rectangles the region is stored as, so an L-shaped area, which needs two, is
// COMPLEXREGION.
int RegionType(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The corners may come in either order. QRect's bottom-right corner is inclusive while Win32's is
// exclusive, hence the -1: left 10 and right 4 give columns 4 to 9. Equal edges give a width of 0,
// an empty rectangle.
QRect FromCorners(int left, int top, int right, int bottom) {
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
               QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

HRGN NewRegion(const QRegion& region) {
  auto object = std::make_shared<gdi::Region>();
  object->region = region;
  return gdi::Register(object);
}

// The DC's own clip region, or the whole surface when it has none.
QRegion OwnClip(const gdi::Dc& dc) {
  if (dc.state.hasClip) return dc.state.clip;
  // A finite starting area gives ExcludeClipRect something to subtract from.
  return QRegion(dc.surface().Rect());
}

// The type of what can be drawn through the DC's clip.
int ClipType(gdi::Dc& dc) {
  // Counts the rectangles left after clipping to the surface, so a complex region with just one
  // piece on the surface reports SIMPLEREGION.
  const gdi::Clip& clip = dc.clip();
  if (clip.rects.empty()) return NULLREGION;
  return clip.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Every change to the DC's own clip goes through here. The state is written before ClipChanged,
// and the type is read last so that it describes the new clip.
int SetOwnClip(gdi::Dc& dc, bool has, const QRegion& region) {
  dc.state.hasClip = has;
  dc.state.clip = region;
  dc.ClipChanged();
  return ClipType(dc);
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(QRegion(FromCorners(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return NewRegion(QRegion(FromCorners(left, top, right, bottom), QRegion::Ellipse));
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  auto region = gdi::LookupAs<gdi::Region>(handle);
  if (!region) return FALSE;
  region->region = QRegion(FromCorners(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto target = gdi::LookupAs<gdi::Region>(dest);
  auto first = gdi::LookupAs<gdi::Region>(a);
  if (!target || !first) return RGN_ERROR;
  // Handled before b is looked up, because a copy ignores b and callers may pass null for it.
  if (mode == RGN_COPY) {
    target->region = first->region;
    return RegionType(target->region);
  }
  auto second = gdi::LookupAs<gdi::Region>(b);
  if (!second) return RGN_ERROR;
  // x or y may refer to the target's own region. Each operator below builds a separate result
  // before the assignment, so the sources stay intact while they are read.
  const QRegion& x = first->region;
  const QRegion& y = second->region;
  switch (mode) {
    case RGN_AND: target->region = x & y; break;
    case RGN_OR: target->region = x | y; break;
    case RGN_XOR: target->region = x ^ y; break;
    case RGN_DIFF: target->region = x - y; break;
    // An unknown mode leaves dest as it was.
    default: return RGN_ERROR;
  }
  return RegionType(target->region);
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  auto region = gdi::LookupAs<gdi::Region>(handle);
  if (!region) return RGN_ERROR;
  region->region.translate(dx, dy);
  return RegionType(region->region);
}

int GetRgnBox(HRGN handle, LPRECT box) {
  auto region = gdi::LookupAs<gdi::Region>(handle);
  if (!region || !box) return RGN_ERROR;
  QRect r = region->region.boundingRect();
  *box = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return RegionType(region->region);
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  auto region = gdi::LookupAs<gdi::Region>(handle);
  return region && region->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN handle, const RECT* rect) {
  auto region = gdi::LookupAs<gdi::Region>(handle);
  if (!region || !rect) return FALSE;
  QRect r = FromCorners(rect->left, rect->top, rect->right, rect->bottom);
  // A rectangle with no width or height overlaps nothing, even inside the region.
  return !r.isEmpty() && region->region.intersects(r);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto x = gdi::LookupAs<gdi::Region>(a);
  auto y = gdi::LookupAs<gdi::Region>(b);
  // Compares the areas covered, not the handles; a bad handle on either side gives FALSE.
  return x && y && x->region == y->region;
}

int SelectClipRgn(HDC handle, HRGN regionHandle) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return RGN_ERROR;
  // Only a null handle removes the clip; a handle that fails the lookup below returns RGN_ERROR
  // and leaves the clip alone.
  if (!regionHandle) {
    return SetOwnClip(*dc, false, QRegion());
  }
  auto region = gdi::LookupAs<gdi::Region>(regionHandle);
  if (!region) return RGN_ERROR;
  return SetOwnClip(*dc, true, region->region);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return RGN_ERROR;
  // Adding the DC's offset turns logical coordinates into the device coordinates the clip is kept
  // in.
  QRect r = FromCorners(left, top, right, bottom).translated(dc->Offset());
  return SetOwnClip(*dc, true, OwnClip(*dc) & r);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return RGN_ERROR;
  QRect r = FromCorners(left, top, right, bottom).translated(dc->Offset());
  // Excluding everything leaves an empty clip that still counts as set, so nothing can be drawn,
  // unlike having no clip.
  return SetOwnClip(*dc, true, OwnClip(*dc) - r);
}

int GetClipBox(HDC handle, LPRECT box) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !box) return RGN_ERROR;
  int type = ClipType(*dc);
  // The offset is taken off again to return to logical coordinates: with an offset of 5, device
  // columns 5 to 14 become left 0, right 10.
  QRect r = dc->clip().bounds.translated(-dc->Offset());
  *box = type == NULLREGION ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return type;
}

int GetClipRgn(HDC handle, HRGN regionHandle) {
  auto dc = gdi::LookupDc(handle);
  auto region = gdi::LookupAs<gdi::Region>(regionHandle);
  if (!dc || !region) return -1;
  // The caller's region is left untouched here. When there is a clip, it is copied in device
  // coordinates, unlike the box from GetClipBox.
  if (!dc->state.hasClip) return 0;
  region->region = dc->state.clip;
  return 1;
}
