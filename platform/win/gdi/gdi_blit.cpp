// Transfers between surfaces: BitBlt, StretchBlt, the DIB transfers, AlphaBlend.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/win/gdi/gdi_object.h"

namespace gdi = platform::gdi;

namespace {

// One axis of a transfer: `count` destination pixels from `dest`, stepping
// by `destStep` (-1 when mirrored), fed from `srcCount` source pixels from `src`
// stepping by `srcStep`.
struct Axis {
  // dest is where stepping starts, which is the highest covered pixel when destStep is -1; Low()
  // gives the lowest.
  int dest = 0, destStep = 1, count = 0;
  int src = 0, srcStep = 1, srcCount = 0;

  // Win32 extents: a negative size runs back from the start point.
  static Axis Make(int dest, int destSize, int src, int srcSize) {
    // A negative size starts one pixel before the given point, because that point is an excluded
    // edge: dest 10 with size -4 covers 9, 8, 7, 6, so dest becomes 9 and Low() returns 6.
    Axis a;
    a.destStep = destSize < 0 ? -1 : 1;
    a.dest = destSize < 0 ? dest - 1 : dest;
    a.count = std::abs(destSize);
    a.srcStep = srcSize < 0 ? -1 : 1;
    a.src = srcSize < 0 ? src - 1 : src;
    a.srcCount = std::abs(srcSize);
    return a;
  }
  // The device range covered by the destination.
  int Low() const { return destStep > 0 ? dest : dest - count + 1; }
  // The source pixel feeding destination pixel d.
  int SourceOf(int d) const {
    // i counts destination pixels in stepping order. At unequal scale the centre of pixel i is
    // mapped: 4 pixels fed from 2 give j = 0, 0, 1, 1, and 2 fed from 4 give j = 1, 3. For i from
    // 0 to count - 1, j stays below srcCount.
    int i = (d - dest) * destStep;
    int j = count == srcCount ? i : static_cast<int>((static_cast<int64_t>(2 * i + 1) * srcCount) / (2 * count));
    return src + j * srcStep;
  }
};

// A private copy of the source rows when source and destination share pixels,
// so that overlapping transfers read what was there before.
struct SourceView {
  // Points at the copy when there is one, else at the source's own pixels, so it must not outlive
  // this view or the source.
  gdi::Surface surface;
  std::unique_ptr<uint8_t[]> copy;

  SourceView(const gdi::Surface& source, const gdi::Surface& dest) : surface(source) {
    // Sharing is judged by the start of the pixel memory, so separate bitmaps cost no copy.
    if (source.bits != dest.bits) return;
    // The whole surface is copied, not just the overlap, so that stride and row order still hold
    // and bits is the one field to change.
    size_t bytes = static_cast<size_t>(source.stride) * source.height;
    copy.reset(new (std::nothrow) uint8_t[bytes]);
    if (!copy) return;
    std::memcpy(copy.get(), source.bits, bytes);
    surface.bits = copy.get();
  }
};

// Feeds each clipped destination pixel and its source pixel (nearest, mirrored
// as the axes say) to combine(x, y, source, dest), which returns the new pixel.
template <class Combine>
void Transfer(const gdi::Target& target, const Axis& ax, const Axis& ay, const gdi::Surface& source,
              Combine combine) {
  // Besides having nothing to draw, a zero count would make SourceOf divide by zero.
  if (ax.count == 0 || ay.count == 0 || ax.srcCount == 0 || ay.srcCount == 0) return;
  QRect area(ax.Low(), ay.Low(), ax.count, ay.count);
  const gdi::Surface& dest = target.surface;
  // Concerns the horizontal axis alone: the source column is then a fixed offset from x. Rows may
  // still be scaled or mirrored, as sy is looked up for each one.
  bool straight = ax.destStep == 1 && ax.srcStep == 1 && ax.count == ax.srcCount;
  // This relies on clip rectangles that do not overlap: a pixel visited twice would be combined
  // twice, and an XOR would cancel itself.
  for (const QRect& c : target.clip.rects) {
    QRect r = area & c;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      int sy = ay.SourceOf(y);
      // Where the source has no pixel, the destination is left as it is.
      if (sy < 0 || sy >= source.height) continue;
      if (straight) {
        // Solves 0 <= x - dest + src < width for x once, so the inner loop needs no bounds test.
        // With dest 10, src -3 and a source 20 wide, x runs from 13 to 32 at most.
        int x0 = std::max(r.left(), ax.dest - ax.src);
        int x1 = std::min(r.right() + 1, ax.dest - ax.src + source.width);
        for (int x = x0; x < x1; ++x) dest.Put(x, y, combine(x, y, source.Get(x - ax.dest + ax.src, sy), dest.Get(x, y)));
        continue;
      }
      for (int x = r.left(); x <= r.right(); ++x) {
        int sx = ax.SourceOf(x);
        if (sx < 0 || sx >= source.width) continue;
        dest.Put(x, y, combine(x, y, source.Get(sx, sy), dest.Get(x, y)));
      }
    }
  }
}

// Converts a run of pixels between the 3- and 4-byte layouts.
template <int From, int To>
void CopyRun(const uint8_t* from, uint8_t* to, int count, uint32_t alpha) {
  if constexpr (From == To) {
    std::memmove(to, from, static_cast<size_t>(count) * To);
    if constexpr (To == 4) {
      // The copy brought the source's fourth byte along. A nonzero alpha overwrites it in the loop
      // below; 0 leaves it as copied.
      if (alpha == 0) return;
      for (int i = 0; i < count; ++i) to[i * 4 + 3] = static_cast<uint8_t>(alpha >> 24);
    }
  } else if constexpr (From == 3) {
    // Whole words: each pixel but the last reads its three bytes and the next one's first.
    const uint32_t top = alpha & 0xFF000000u;
    int i = 0;
    // Stops one pixel early, because a four-byte read at the last pixel would pass the end of the
    // run and perhaps of the memory. For count 3 the words start at bytes 0 and 3, and bytes 6 to
    // 8 are copied singly afterwards.
    for (; i + 1 < count; ++i, from += 3, to += 4) {
      uint32_t word;
      // memcpy is used because from moves in steps of 3 and is mostly not aligned for a 32-bit
      // load.
      std::memcpy(&word, from, 4);
      // In a little-endian load the next pixel's first byte lands in the top eight bits; it is
      // dropped and replaced by the destination's alpha.
      word = (word & 0x00FFFFFFu) | top;
      std::memcpy(to, &word, 4);
    }
    if (i < count) to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = static_cast<uint8_t>(top >> 24);
  } else {
    // From 4 to 3 bytes the fourth byte is dropped, and alpha plays no part.
    for (int i = 0; i < count; ++i, from += From, to += To) to[0] = from[0], to[1] = from[1], to[2] = from[2];
  }
}

// Cuts the area to the clip and to the source before taking a row address, so CopyRun needs no
// checks of its own. It must be called with forward axes of equal scale and with From and To equal
// to the surfaces' pixel sizes, which FastCopy sees to.
template <int From, int To>
void CopyRows(const gdi::Target& target, const Axis& ax, const Axis& ay, const gdi::Surface& source) {
  const gdi::Surface& dest = target.surface;
  QRect area(ax.dest, ay.dest, ax.count, ay.count);
  // The source's extent in destination coordinates: dest 10, src 4 and width 8 give columns 6 to
  // 13.
  QRect fromSource = QRect(0, 0, source.width, source.height).translated(ax.dest - ax.src, ay.dest - ay.src);
  for (const QRect& c : target.clip.rects) {
    QRect r = area & c & fromSource;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const uint8_t* from = source.Row(y - ay.dest + ay.src) + (r.left() - ax.dest + ax.src) * From;
      CopyRun<From, To>(from, dest.Row(y) + r.left() * To, r.width(), dest.alpha);
    }
  }
}

// Row copies for the common SRCCOPY at equal scale, without mirroring.
bool FastCopy(const gdi::Target& target, const Axis& ax, const Axis& ay, const gdi::Surface& source) {
  // Returning false means nothing was drawn and the caller must use the general Transfer.
  if (ax.destStep != 1 || ax.srcStep != 1 || ay.destStep != 1 || ay.srcStep != 1) return false;
  if (ax.count != ax.srcCount || ay.count != ay.srcCount) return false;
  // The last branch takes every remaining pair as 3 to 3, so a new pixel size would need its own
  // case here.
  int from = source.pixelBytes, to = target.surface.pixelBytes;
  if (from == 4 && to == 4) CopyRows<4, 4>(target, ax, ay, source);
  else if (from == 3 && to == 4) CopyRows<3, 4>(target, ax, ay, source);
  else if (from == 4 && to == 3) CopyRows<4, 3>(target, ax, ay, source);
  else CopyRows<3, 3>(target, ax, ay, source);
  return true;
}

// rop applied between the source, the destination and the DC's brush.
void RopTransfer(gdi::Dc& dc, const Axis& ax, const Axis& ay, const gdi::Surface& sourceSurface, DWORD rop) {
  gdi::Target target{dc.surface(), dc.clip()};
  if (!target.surface.Valid() || !sourceSurface.Valid()) return;
  // Must come before the first write, since both paths below read through the view.
  SourceView view(sourceSurface, target.surface);
  const gdi::Surface& source = view.surface;
  if (rop == SRCCOPY && FastCopy(target, ax, ay, source)) return;
  // Fetched after the fast path, as a plain copy has no use for the brush.
  gdi::Paint pattern = gdi::BrushPaint(dc, *dc.state.brush);
  if (dc.state.brush->style == BS_NULL) pattern.color = 0;
  Transfer(target, ax, ay, source, [&](int x, int y, uint32_t s, uint32_t d) {
    uint32_t p = 0;
    // Where the pattern supplies no pixel, the destination's own value stands in for it.
    if (!pattern.At(x, y, &p)) p = d;
    return gdi::ApplyRop3(rop, p, s, d);
  });
}

}  // namespace

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
  auto dest = gdi::LookupDc(destHandle);
  if (!dest) return FALSE;
  // Operations without a source need no source DC.
  bool usesSource = (((rop >> 2) ^ rop) & 0x330000) != 0;
  // The third byte of rop is a truth table in which entries two bits apart differ just in the
  // source. If all such pairs agree, the source has no effect: PATCOPY (0xF0) gives 0 here,
  // SRCCOPY (0xCC) gives 0x33.
  if (!usesSource) {
    // The source half of these axes is a filler; Low() and count are what is used, and they turn a
    // negative size into the range it covers.
    Axis ax = Axis::Make(dest->ToDevice(x, y).x(), width, 0, width);
    Axis ay = Axis::Make(dest->ToDevice(x, y).y(), height, 0, height);
    gdi::PatternFill(gdi::Target{dest->surface(), dest->clip()}, QRect(ax.Low(), ay.Low(), ax.count, ay.count),
                     gdi::BrushPaint(*dest, *dest->state.brush), rop);
    return TRUE;
  }
  auto source = gdi::LookupDc(sourceHandle);
  if (!source) return FALSE;
  // Each point goes through its own DC's mapping, while widths and heights are used as device
  // pixels unchanged.
  QPoint at = dest->ToDevice(x, y);
  QPoint from = source->ToDevice(xSrc, ySrc);
  Axis ax = Axis::Make(at.x(), width, from.x(), srcWidth);
  Axis ay = Axis::Make(at.y(), height, from.y(), srcHeight);
  RopTransfer(*dest, ax, ay, source->surface(), rop);
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
  // Mirroring is left to StretchBlt; here a negative size is an error.
  if (width < 0 || height < 0) return FALSE;
  return StretchBlt(dest, x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

int SetDIBitsToDevice(HDC handle, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto dc = gdi::LookupDc(handle);
  gdi::Surface source;
  if (!dc || !bits || usage != DIB_RGB_COLORS || lines == 0) return 0;
  // lines limits the surface to the rows the caller supplied. It is clamped before the cast
  // because a huge count would turn negative, and DibSurface would then ignore the limit. The
  // const_cast is sound because the surface serves as a source and is just read.
  if (!gdi::DibSurface(info, const_cast<void*>(bits), static_cast<int>(std::min<UINT>(lines, gdi::kLargestDib)),
                       &source))
    return 0;
  if (width > static_cast<DWORD>(gdi::kLargestDib) || height > static_cast<DWORD>(gdi::kLargestDib)) return 0;
  int w = static_cast<int>(width), h = static_cast<int>(height);
  // The rows at bits are scan lines startScan ...; a bottom-up image counts
  // them, and ySrc, from its lower edge.
  int top = source.bottomUp ? static_cast<int>(startScan) + source.height - ySrc - h : ySrc - static_cast<int>(startScan);
  // Example for top: a bottom-up band of 20 rows with startScan 40, drawn with ySrc 0 and height
  // 100, gives 40 + 20 - 0 - 100 = -40. Source row 0 then falls on destination row 40, and the
  // rows outside the band are skipped, so bands sent one by one build up the picture.
  QPoint at = dc->ToDevice(xDest, yDest);
  RopTransfer(*dc, Axis::Make(at.x(), w, xSrc, w), Axis::Make(at.y(), h, top, h), source, SRCCOPY);
  // Counts the rows supplied, whether or not clipping let them show.
  return source.height;
}

int StretchDIBits(HDC handle, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto dc = gdi::LookupDc(handle);
  gdi::Surface source;
  if (!dc || !bits || usage != DIB_RGB_COLORS) return 0;
  // With rows 0 the header's full height is trusted, so bits must hold all of those rows.
  if (!gdi::DibSurface(info, const_cast<void*>(bits), 0, &source)) return 0;
  // The source rectangle of a bottom-up image is measured from its lower edge.
  int top = source.bottomUp ? source.height - ySrc - srcHeight : ySrc;
  // For a bottom-up image of 100 rows, ySrc 0 and srcHeight 30 give top 70, the lowest 30 rows.
  QPoint at = dc->ToDevice(xDest, yDest);
  RopTransfer(*dc, Axis::Make(at.x(), destWidth, xSrc, srcWidth), Axis::Make(at.y(), destHeight, top, srcHeight),
              source, rop);
  return source.height;
}

BOOL TransparentBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, UINT transparent) {
  auto dest = gdi::LookupDc(destHandle);
  auto source = gdi::LookupDc(sourceHandle);
  // Negative sizes are refused, so unlike StretchBlt this does not mirror.
  if (!dest || !source || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  gdi::Target target{dest->surface(), dest->clip()};
  if (!target.surface.Valid()) return FALSE;
  SourceView view(source->surface(), target.surface);
  if (!view.surface.Valid()) return FALSE;
  QPoint at = dest->ToDevice(x, y);
  QPoint from = source->ToDevice(xSrc, ySrc);
  // Converted once to the pixel form that the surface yields, because the lambda compares raw
  // source pixels.
  uint32_t skip = gdi::ToPixel(transparent);
  // The comparison is exact and follows nearest-pixel sampling, so scaling creates no mixed shades
  // around the transparent colour. Skipped pixels are written back with their old value.
  Transfer(target, Axis::Make(at.x(), width, from.x(), srcWidth), Axis::Make(at.y(), height, from.y(), srcHeight),
           view.surface, [skip](int, int, uint32_t s, uint32_t d) { return s == skip ? d : s; });
  return TRUE;
}

BOOL AlphaBlend(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int xSrc, int ySrc,
                int srcWidth, int srcHeight, BLENDFUNCTION blend) {
  auto dest = gdi::LookupDc(destHandle);
  auto source = gdi::LookupDc(sourceHandle);
  if (!dest || !source || blend.BlendOp != AC_SRC_OVER) return FALSE;
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  gdi::Target target{dest->surface(), dest->clip()};
  gdi::Surface sourceSurface = source->surface();
  if (!target.surface.Valid() || !sourceSurface.Valid()) return FALSE;
  QPoint at = dest->ToDevice(x, y);
  QPoint from = source->ToDevice(xSrc, ySrc);
  // A source rectangle that leaves the source fails the whole call, where the other transfers skip
  // the pixels outside.
  if (!QRect(0, 0, sourceSurface.width, sourceSurface.height).contains(QRect(from, QSize(srcWidth, srcHeight))))
    return FALSE;
  SourceView view(sourceSurface, target.surface);
  const gdi::Surface& s = view.surface;
  unsigned constant = blend.SourceConstantAlpha;
  // Per-pixel alpha needs a fourth byte; a 3-byte source is blended with the constant alone.
  bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && s.pixelBytes == 4;
  Axis ax = Axis::Make(at.x(), width, from.x(), srcWidth), ay = Axis::Make(at.y(), height, from.y(), srcHeight);
  // Adding 127 rounds to the nearest value, and alpha 255 returns value unchanged.
  auto scale = [](unsigned value, unsigned alpha) { return (value * alpha + 127) / 255; };
  // The source pixel value alone carries no alpha: read it where it is needed.
  Transfer(target, ax, ay, s, [&](int dx, int dy, uint32_t src, uint32_t dst) {
    unsigned alpha = 255;
    // Transfer passes destination coordinates, so the source position is worked out again with the
    // same axes; Transfer has already checked that it lies inside. The read goes through the view,
    // so an overlapping blend sees the alpha from before the call.
    if (perPixel) alpha = s.Row(ay.SourceOf(dy))[ax.SourceOf(dx) * 4 + 3];
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      unsigned sc = (src >> shift) & 0xFF, dv = (dst >> shift) & 0xFF, value;
      if (perPixel) {
        // Premultiplied source: result = src * constant + dst * (1 - alpha * constant).
        value = scale(sc, constant) + scale(dv, 255 - scale(alpha, constant));
      } else {
        // One division for both terms rounds once: source 200, destination 100 and constant 128
        // give (25600 + 12700 + 127) / 255 = 150.
        value = (sc * constant + dv * (255 - constant) + 127) / 255;
      }
      // A source colour larger than its alpha can push the sum past 255; without the limit the
      // excess would spill into the next channel.
      out |= std::min(value, 255u) << shift;
    }
    return out;
  });
  return TRUE;
}
