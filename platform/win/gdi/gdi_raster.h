// The pixel layer under GDI, internal to platform/: surfaces in the memory
// layouts of Win32 bitmaps, clip rectangles, raster operations, and the loops
// that set pixels. Everything that reaches a surface goes through here, so a
// pixel is combined with its raster operation exactly once per drawing step.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/win/gdi/gdi_bitmap.h"
#include "platform/win/gdi/gdi_dc.h"
#include "platform/win/gdi/gdi_objects.h"

namespace platform::gdi {

// Pixel values are 0x00RRGGBB: in memory, blue, green, red (and a fourth byte
// in 32-bit surfaces), the order of both Win32 bitmaps and Qt's RGB32 images.
inline uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ToColorRef(uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }

constexpr uint32_t kRgbMask = 0x00FFFFFF;

// A view of pixel memory owned elsewhere. Row(y) hides the row order: y is
// counted from the top whatever the layout.
struct Surface {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;  // bytes from one stored row to the next
  int pixelBytes = 4;    // 3 or 4
  bool bottomUp = false;
  uint32_t alpha = 0xFF000000;  // the fourth byte written into 32-bit pixels

  bool Valid() const { return bits && width > 0 && height > 0; }
  QRect Rect() const { return QRect(0, 0, width, height); }
  uint8_t* Row(int y) const { return bits + (bottomUp ? height - 1 - y : y) * stride; }
  uint32_t Get(int x, int y) const {
    const uint8_t* p = Row(y) + x * pixelBytes;
    if (pixelBytes == 4) return *reinterpret_cast<const uint32_t*>(p) & kRgbMask;
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
  void Put(int x, int y, uint32_t pixel) const {
    uint8_t* p = Row(y) + x * pixelBytes;
    if (pixelBytes == 4) {
      *reinterpret_cast<uint32_t*>(p) = (pixel & kRgbMask) | alpha;
    } else {
      p[0] = static_cast<uint8_t>(pixel);
      p[1] = static_cast<uint8_t>(pixel >> 8);
      p[2] = static_cast<uint8_t>(pixel >> 16);
    }
  }
};

// The layout of DIB pixels at bits as info describes them (24 or 32 bits,
// BI_RGB, at most kLargestDib on a side); rows is the number of rows present
// (0: all). False for anything else.
constexpr int kLargestDib = 32768;
bool DibSurface(const BITMAPINFO* info, void* bits, int rows, Surface* surface);

// Where drawing may reach: disjoint device rectangles inside the surface.
struct Clip {
  std::vector<QRect> rects;
  QRect bounds;

  bool Contains(int x, int y) const {
    if (!Inside(bounds, x, y)) return false;
    if (rects.size() == 1) return true;
    for (const QRect& r : rects)
      if (Inside(r, x, y)) return true;
    return false;
  }
  static bool Inside(const QRect& r, int x, int y) {
    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
  }
};
// The surface, narrowed by region when given.
Clip MakeClip(const Surface& surface, const QRegion* region);

uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest);
// rop is a ternary raster operation code (its bits 16..23 are the truth table).
uint32_t ApplyRop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dest);

// What a filled pixel gets: a solid colour, or a hatch whose lines take color
// and whose gaps take background (opaque) or stay as they are.
struct Paint {
  uint32_t color = 0;
  uint32_t background = 0xFFFFFF;
  int hatch = -1;  // HS_*, or -1 for solid
  bool opaque = true;
  QPoint origin;  // device point the hatch is aligned to

  // False where the pixel is left alone.
  bool At(int x, int y, uint32_t* pixel) const;
};

struct Target {
  const Surface& surface;
  const Clip& clip;
};

// Fills area (device coordinates, clipped) with paint through rop2.
void FillArea(const Target& target, QRect area, const Paint& paint, int rop2);
// The same with a ternary raster operation (pattern and destination only).
void PatternFill(const Target& target, QRect area, const Paint& paint, DWORD rop3);

// A 1-pixel pen. dashes (on, off, on, off... in pixels) are null for a solid
// line; phase carries the position in the pattern from one segment to the next.
struct LinePen {
  uint32_t color = 0;
  uint32_t background = 0xFFFFFF;
  bool opaque = false;
  int rop2 = R2_COPYPEN;
  const int* dashes = nullptr;
  int dashCount = 0;
  int phase = 0;
};
// Sets the pixels from `from` up to, not including, `to`.
void DrawLine(const Target& target, QPoint from, QPoint to, LinePen& pen);
// A run of pixels of one row, x1 exclusive.
struct Span {
  int y, x0, x1;
};
// Sets the pixels of the spans (device coordinates, clipped) to color through rop2.
void FillSpans(const Target& target, const std::vector<Span>& spans, uint32_t color, int rop2);

// A solid pen two or three pixels wide with round ends and joins: sets the
// pixels whose centres lie closer than width / 2 to a segment between
// consecutive points (and from the last back to the first when closed), each
// pixel once whatever the raster operation.
void DrawWideLine(const Target& target, const QPoint* points, size_t count, bool closed, int width, uint32_t color,
                  int rop2);
// The same pixels, set to 255 in an 8-bit mask whose pixel (0, 0) is device origin.
void DrawLineInMask(QImage& mask, QPoint origin, QPoint from, QPoint to);

// Combines paint into the surface where mask (Format_Alpha8, its pixel (0, 0)
// at device point origin) is not 0; partial coverage blends the result.
void ComposeMask(const Target& target, const QImage& mask, QPoint origin, const Paint& paint, int rop2);

// An empty 8-bit coverage mask for the device box, or a null image when box is empty.
QImage NewMask(QRect box);

}  // namespace platform::gdi
