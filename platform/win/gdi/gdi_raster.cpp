#include "platform/win/gdi/gdi_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace platform::gdi {

Clip MakeClip(const Surface& surface, const QRegion* region) {
  Clip clip;
  QRect all = surface.Valid() ? surface.Rect() : QRect();
  if (!region) {
    if (!all.isEmpty()) clip.rects.push_back(all);
  } else {
    for (const QRect& r : *region) {
      QRect inside = r & all;
      if (!inside.isEmpty()) clip.rects.push_back(inside);
    }
  }
  for (const QRect& r : clip.rects) clip.bounds |= r;
  return clip;
}

uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest) {
  switch (rop2) {
    case R2_COPYPEN: return pen;
    case R2_XORPEN: return (pen ^ dest) & kRgbMask;
    case R2_NOT: return ~dest & kRgbMask;
    case R2_NOTXORPEN: return ~(pen ^ dest) & kRgbMask;
    case R2_MASKPEN: return pen & dest;
    case R2_MERGEPEN: return pen | dest;
    case R2_NOP: return dest;
    default: break;
  }
  // The code less one is a truth table over (pen bit, dest bit).
  unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
  uint32_t result = 0;
  if (table & 1) result |= ~pen & ~dest;
  if (table & 2) result |= ~pen & dest;
  if (table & 4) result |= pen & ~dest;
  if (table & 8) result |= pen & dest;
  return result & kRgbMask;
}

uint32_t ApplyRop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dest) {
  unsigned table = (rop >> 16) & 0xFF;
  switch (table) {
    case 0xCC: return source;
    case 0x66: return (source ^ dest) & kRgbMask;
    case 0x88: return source & dest;
    case 0xEE: return source | dest;
    case 0xF0: return pattern;
    case 0x5A: return (pattern ^ dest) & kRgbMask;
    case 0x55: return ~dest & kRgbMask;
    case 0x00: return 0;
    case 0xFF: return kRgbMask;
    default: break;
  }
  // Bit (p << 2 | s << 1 | d) of the table is the result for those input bits.
  uint32_t result = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    uint32_t p = (i & 4) ? pattern : ~pattern;
    uint32_t s = (i & 2) ? source : ~source;
    uint32_t d = (i & 1) ? dest : ~dest;
    result |= p & s & d;
  }
  return result & kRgbMask;
}

namespace {

bool HatchSet(int hatch, int x, int y) {
  int hx = x & 7, hy = y & 7;
  switch (hatch) {
    case HS_HORIZONTAL: return hy == 7;
    case HS_VERTICAL: return hx == 7;
    case HS_FDIAGONAL: return hx == hy;
    case HS_BDIAGONAL: return ((hx + hy) & 7) == 7;
    case HS_CROSS: return hx == 7 || hy == 7;
    case HS_DIAGCROSS: return hx == hy || ((hx + hy) & 7) == 7;
    default: return true;
  }
}

// Calls fill(y, x0, x1) for each clipped run of area, x1 exclusive.
template <class Fill>
void ForEachSpan(const Clip& clip, QRect area, Fill fill) {
  for (const QRect& c : clip.rects) {
    QRect r = area & c;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) fill(y, r.left(), r.right() + 1);
  }
}

// Pixel access with the pixel size known at compile time, for the hot loops.
template <int Bytes>
uint32_t Load(const uint8_t* p) {
  if constexpr (Bytes == 4) return *reinterpret_cast<const uint32_t*>(p) & kRgbMask;
  else return p[0] | (p[1] << 8) | (p[2] << 16);
}

template <int Bytes>
void Store(uint8_t* p, uint32_t pixel, uint32_t alpha) {
  if constexpr (Bytes == 4) {
    *reinterpret_cast<uint32_t*>(p) = (pixel & kRgbMask) | alpha;
  } else {
    p[0] = static_cast<uint8_t>(pixel);
    p[1] = static_cast<uint8_t>(pixel >> 8);
    p[2] = static_cast<uint8_t>(pixel >> 16);
  }
}

// Calls body(op, bytes) with op(dest) -> result for a solid colour through
// rop2, specialised for the common operations and both pixel sizes.
template <class Body>
void WithSolidRop(int rop2, uint32_t color, int pixelBytes, Body body) {
  auto sized = [&](auto op) {
    if (pixelBytes == 4) body(op, std::integral_constant<int, 4>());
    else body(op, std::integral_constant<int, 3>());
  };
  switch (rop2) {
    case R2_COPYPEN: sized([color](uint32_t) { return color; }); break;
    case R2_XORPEN: sized([color](uint32_t d) { return (color ^ d) & kRgbMask; }); break;
    case R2_NOT: sized([](uint32_t d) { return ~d & kRgbMask; }); break;
    default: sized([rop2, color](uint32_t d) { return ApplyRop2(rop2, color, d); }); break;
  }
}

}  // namespace

bool Paint::At(int x, int y, uint32_t* pixel) const {
  if (hatch < 0 || HatchSet(hatch, x - origin.x(), y - origin.y())) {
    *pixel = color;
    return true;
  }
  *pixel = background;
  return opaque;
}

void FillArea(const Target& target, QRect area, const Paint& paint, int rop2) {
  const Surface& s = target.surface;
  if (paint.hatch < 0 && rop2 == R2_COPYPEN && s.pixelBytes == 4) {
    uint32_t value = (paint.color & kRgbMask) | s.alpha;
    ForEachSpan(target.clip, area, [&](int y, int x0, int x1) {
      uint32_t* row = reinterpret_cast<uint32_t*>(s.Row(y));
      std::fill(row + x0, row + x1, value);
    });
    return;
  }
  if (paint.hatch < 0 && rop2 == R2_COPYPEN && s.pixelBytes == 3) {
    // One pixel written, then the run doubled by copies of itself.
    const uint8_t pixel[3] = {static_cast<uint8_t>(paint.color), static_cast<uint8_t>(paint.color >> 8),
                              static_cast<uint8_t>(paint.color >> 16)};
    ForEachSpan(target.clip, area, [&](int y, int x0, int x1) {
      uint8_t* row = s.Row(y) + x0 * 3;
      const size_t total = static_cast<size_t>(x1 - x0) * 3;
      std::memcpy(row, pixel, 3);
      for (size_t done = 3; done < total; done *= 2) std::memcpy(row + done, row, std::min(done, total - done));
    });
    return;
  }
  if (paint.hatch < 0) {
    WithSolidRop(rop2, paint.color & kRgbMask, s.pixelBytes, [&](auto op, auto bytes) {
      constexpr int kBytes = decltype(bytes)::value;
      ForEachSpan(target.clip, area, [&](int y, int x0, int x1) {
        uint8_t* p = s.Row(y) + x0 * kBytes;
        for (int x = x0; x < x1; ++x, p += kBytes) Store<kBytes>(p, op(Load<kBytes>(p)), s.alpha);
      });
    });
    return;
  }
  ForEachSpan(target.clip, area, [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      uint32_t p;
      if (paint.At(x, y, &p)) s.Put(x, y, ApplyRop2(rop2, p, s.Get(x, y)));
    }
  });
}

void FillSpans(const Target& target, const std::vector<Span>& spans, uint32_t color, int rop2) {
  const Surface& s = target.surface;
  const Clip& clip = target.clip;
  WithSolidRop(rop2, color & kRgbMask, s.pixelBytes, [&](auto op, auto bytes) {
    constexpr int kBytes = decltype(bytes)::value;
    auto run = [&](int y, int x0, int x1) {
      uint8_t* p = s.Row(y) + x0 * kBytes;
      for (int x = x0; x < x1; ++x, p += kBytes) Store<kBytes>(p, op(Load<kBytes>(p)), s.alpha);
    };
    for (const Span& span : spans) {
      for (const QRect& r : clip.rects) {
        if (span.y < r.top() || span.y > r.bottom()) continue;
        int x0 = std::max(span.x0, r.left()), x1 = std::min(span.x1, r.right() + 1);
        if (x0 < x1) run(span.y, x0, x1);
      }
    }
  });
}

void PatternFill(const Target& target, QRect area, const Paint& paint, DWORD rop3) {
  const Surface& s = target.surface;
  ForEachSpan(target.clip, area, [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      uint32_t p;
      if (paint.At(x, y, &p)) s.Put(x, y, ApplyRop3(rop3, p, 0, s.Get(x, y)));
    }
  });
}

namespace {

// Coordinates are kept within 27 bits, as Win32 does, so that the products
// of the line walk fit 64 bits.
constexpr int kCoordinateLimit = 1 << 27;

int ClampCoordinate(int v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

// Walks the pixels of a line from `from` up to, not including, `to`: the major
// axis advances one pixel a step and the minor axis follows the nearest pixel,
// keeping to the start's row or column on ties. Calls plot(x, y, step) for the
// pixels inside bounds only, starting the walk where the line enters them, so
// that far-away end points cost nothing. Returns the number of steps.
template <class Plot>
int WalkLine(QPoint from, QPoint to, QRect bounds, Plot plot) {
  int x0 = ClampCoordinate(from.x()), y0 = ClampCoordinate(from.y());
  int x1 = ClampCoordinate(to.x()), y1 = ClampCoordinate(to.y());
  bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // In (major, minor) terms.
  int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
  int64_t dm = (xMajor ? x1 : y1) - m0, dn = (xMajor ? y1 : x1) - n0;
  int64_t am = std::abs(dm), an = std::abs(dn);
  int sm = dm < 0 ? -1 : 1, sn = dn < 0 ? -1 : 1;
  int64_t lowM = xMajor ? bounds.left() : bounds.top(), highM = xMajor ? bounds.right() : bounds.bottom();
  int64_t lowN = xMajor ? bounds.top() : bounds.left(), highN = xMajor ? bounds.bottom() : bounds.right();
  if (am == 0 || bounds.isEmpty()) return static_cast<int>(am);

  // Minor steps taken before step i.
  auto minorSteps = [&](int64_t i) -> int64_t {
    int64_t f = 2 * an * i - am;
    return f <= 0 ? 0 : (f + 2 * am - 1) / (2 * am);
  };
  // Steps whose major coordinate is inside the bounds.
  int64_t first = sm > 0 ? lowM - m0 : m0 - highM;
  int64_t last = sm > 0 ? highM - m0 : m0 - lowM;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, am - 1);
  // Narrowed to the steps whose minor coordinate is inside, by bisection:
  // the minor steps only grow along the line.
  int64_t wantLow = sn > 0 ? lowN - n0 : n0 - highN;
  int64_t wantHigh = sn > 0 ? highN - n0 : n0 - lowN;
  auto firstWith = [&](int64_t least) {  // first step with minorSteps >= least
    int64_t lo = first, hi = last + 1;
    while (lo < hi) {
      int64_t mid = lo + (hi - lo) / 2;
      if (minorSteps(mid) >= least) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  if (first > last) return static_cast<int>(am);
  int64_t begin = firstWith(wantLow);
  int64_t end = firstWith(wantHigh + 1);
  if (begin >= end) return static_cast<int>(am);

  int64_t k = minorSteps(begin);
  int64_t m = m0 + sm * begin, n = n0 + sn * k;
  int64_t error = 2 * an - am + 2 * an * begin - 2 * am * k;
  for (int64_t i = begin; i < end; ++i) {
    if (xMajor) plot(static_cast<int>(m), static_cast<int>(n), static_cast<int>(i));
    else plot(static_cast<int>(n), static_cast<int>(m), static_cast<int>(i));
    if (error > 0) {
      n += sn;
      error -= 2 * am;
    }
    error += 2 * an;
    m += sm;
  }
  return static_cast<int>(am);
}

}  // namespace

void DrawLine(const Target& target, QPoint from, QPoint to, LinePen& pen) {
  const Surface& s = target.surface;
  const Clip& clip = target.clip;
  if (clip.rects.empty()) return;
  // The line walked through each of the clip's disjoint rectangles in turn:
  // no pixel is tested against the others, and none is set twice.
  if (!pen.dashes) {
    WithSolidRop(pen.rop2, pen.color & kRgbMask, s.pixelBytes, [&](auto op, auto bytes) {
      constexpr int kBytes = decltype(bytes)::value;
      for (const QRect& r : clip.rects) {
        WalkLine(from, to, r, [&](int x, int y, int) {
          uint8_t* p = s.Row(y) + x * kBytes;
          Store<kBytes>(p, op(Load<kBytes>(p)), s.alpha);
        });
      }
    });
    return;
  }
  int cycle = 0;
  for (int i = 0; i < pen.dashCount; ++i) cycle += pen.dashes[i];
  int start = pen.phase;
  int steps = 0;
  for (const QRect& r : clip.rects) {
    steps = WalkLine(from, to, r, [&](int x, int y, int step) {
      int at = (start + step) % cycle, index = 0;
      while (at >= pen.dashes[index]) at -= pen.dashes[index++];
      bool on = (index % 2) == 0;
      if (!on && !pen.opaque) return;
      s.Put(x, y, ApplyRop2(pen.rop2, on ? pen.color : pen.background, s.Get(x, y)));
    });
  }
  pen.phase = static_cast<int>((static_cast<int64_t>(start) + steps) % cycle);
}

void DrawLineInMask(QImage& mask, QPoint origin, QPoint from, QPoint to) {
  WalkLine(from - origin, to - origin, mask.rect(), [&](int x, int y, int) { mask.scanLine(y)[x] = 255; });
}

void ComposeMask(const Target& target, const QImage& mask, QPoint origin, const Paint& paint, int rop2) {
  const Surface& s = target.surface;
  QRect area(origin, mask.size());
  ForEachSpan(target.clip, area, [&](int y, int x0, int x1) {
    const uint8_t* coverage = mask.constScanLine(y - origin.y());
    for (int x = x0; x < x1; ++x) {
      unsigned a = coverage[x - origin.x()];
      if (!a) continue;
      uint32_t p;
      if (!paint.At(x, y, &p)) continue;
      uint32_t dest = s.Get(x, y);
      uint32_t result = ApplyRop2(rop2, p, dest);
      if (a != 255) {
        uint32_t mixed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          int d = (dest >> shift) & 0xFF, r = (result >> shift) & 0xFF;
          mixed |= static_cast<uint32_t>(d + ((r - d) * static_cast<int>(a) + 127) / 255) << shift;
        }
        result = mixed;
      }
      s.Put(x, y, result);
    }
  });
}

QImage NewMask(QRect box) {
  if (box.isEmpty()) return QImage();
  QImage mask(box.size(), QImage::Format_Alpha8);
  if (mask.isNull()) return mask;
  mask.fill(0);
  return mask;
}

}  // namespace platform::gdi
