// Lines of pens two or three pixels wide with round ends and joins, drawn as
// horizontal spans rather than through a general polygon fill.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "platform/win/gdi/gdi_raster.h"

namespace platform::gdi {

namespace {

// Coordinates are kept within 27 bits, as for one-pixel lines, so that the
// products below stay exact.
constexpr int kCoordinateLimit = 1 << 27;

// The pixels whose centres lie closer than width / 2 to the segment from a
// to b, computed exactly in integers.
class Capsule {
 public:
  Capsule(QPoint a, QPoint b, int width)
      : ax_(a.x()), ay_(a.y()), bx_(b.x()), by_(b.y()), dx_(bx_ - ax_), dy_(by_ - ay_),
        length2_(dx_ * dx_ + dy_ * dy_), width2_(int64_t{width} * width), halfWidth_(width / 2.0) {
    double reach = halfWidth_ * std::sqrt(static_cast<double>(length2_));
    if (dy_ != 0) {
      double perRow = 1.0 / static_cast<double>(dy_);
      slabSlope_ = static_cast<double>(dx_) * perRow;
      slabHalf_ = std::abs(reach * perRow);
    } else {
      slabRows_ = halfWidth_;
    }
    if (dx_ != 0) {
      double perColumn = 1.0 / static_cast<double>(dx_);
      stripSlope_ = -static_cast<double>(dy_) * perColumn;
      stripLength_ = static_cast<double>(length2_) * perColumn;
    }
    // The half chords of an end's disc on its own row and the rows beside it.
    for (int ry = -1; ry <= 1; ++ry) discChord_[ry + 1] = std::sqrt(std::max(0.0, halfWidth_ * halfWidth_ - ry * ry));
  }

  // A centre exactly half the width away counts when it lies below or to the
  // right of the line, as if the line were moved down and right by a hair:
  // an even width then covers as many pixels as it is wide.
  bool Inside(int64_t x, int64_t y) const {
    int64_t px = x - ax_, py = y - ay_;
    int64_t dot = px * dx_ + py * dy_;
    if (dot <= 0) return InDisc(px, py);
    if (dot >= length2_) return InDisc(x - bx_, y - by_);
    int64_t cross = px * dy_ - py * dx_;
    // |cross| against (width / 2) * length, squared; exact in 128 bits.
    __int128 lhs = static_cast<__int128>(4) * cross * cross, rhs = static_cast<__int128>(width2_) * length2_;
    if (lhs != rhs) return lhs < rhs;
    // The way from the line to the centre is cross * (dy, -dx) / length2.
    int64_t along = cross * (dy_ - dx_);
    return along != 0 ? along > 0 : cross * dy_ > 0;
  }

  // Calls out(y, x0, x1) for the span of each row from first to last that
  // the capsule reaches (x1 exclusive).
  template <class Out>
  void Rows(int64_t first, int64_t last, Out out) const {
    // Half the width is at most 1.5: the end discs and the perpendiculars
    // through the ends stay within one row of their end's row.
    int64_t high = std::min(ay_, by_), low = std::max(ay_, by_);
    int64_t top = std::max(high - 1, first), bottom = std::min(low + 1, last);
    int64_t middleTop = std::max(high + 2, top), middleBottom = std::min(low - 2, bottom);
    if (middleTop > middleBottom) {
      for (int64_t y = top; y <= bottom; ++y) EndRow(y, out);
      return;
    }
    for (int64_t y = top; y < middleTop; ++y) EndRow(y, out);
    // Between, a row meets only the band along the line.
    double origin = static_cast<double>(ax_);
    for (int64_t y = middleTop; y <= middleBottom; ++y) {
      double centre = origin + static_cast<double>(y - ay_) * slabSlope_;
      Span(y, centre - slabHalf_, centre + slabHalf_, out);
    }
    for (int64_t y = middleBottom + 1; y <= bottom; ++y) EndRow(y, out);
  }

 private:
  static constexpr double kSlack = 1e-6;

  template <class Out>
  void EndRow(int64_t y, Out& out) const {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    if (std::abs(y - ay_) <= 1) Disc(ax_, ay_, y, &lo, &hi);
    if (std::abs(y - by_) <= 1) Disc(bx_, by_, y, &lo, &hi);
    Band(y, &lo, &hi);
    if (lo <= hi) Span(y, lo, hi, out);
  }

  // The pixel centres of row y from lo to hi. The bounds are exact but for
  // rounding far smaller than kSlack; a centre that close to one is settled
  // exactly.
  template <class Out>
  void Span(int64_t y, double lo, double hi, Out& out) const {
    int64_t x0 = Ceil(lo - kSlack), x1 = Floor(hi + kSlack);
    if (static_cast<double>(x0) - lo < 2 * kSlack)
      while (x0 <= x1 && !Inside(x0, y)) ++x0;
    if (hi - static_cast<double>(x1) < 2 * kSlack)
      while (x1 >= x0 && !Inside(x1, y)) --x1;
    if (x0 <= x1) out(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1 + 1));
  }

  // Within the clamped coordinates, by truncating positive values; exact to
  // far less than kSlack.
  static constexpr double kOffset = 4.0 * kCoordinateLimit;
  static int64_t Floor(double v) { return static_cast<int64_t>(v + kOffset) - static_cast<int64_t>(kOffset); }
  static int64_t Ceil(double v) { return static_cast<int64_t>(kOffset) - static_cast<int64_t>(kOffset - v); }

  // (px, py) from an end point.
  bool InDisc(int64_t px, int64_t py) const {
    int64_t d = 4 * (px * px + py * py);
    if (d != width2_) return d < width2_;
    return px + py != 0 ? px + py > 0 : px > 0;
  }

  // Row y within one row of the end (cx, cy); half the width is at most 1.5.
  void Disc(int64_t cx, int64_t cy, int64_t y, double* lo, double* hi) const {
    double s = discChord_[y - cy + 1];
    *lo = std::min(*lo, cx - s);
    *hi = std::max(*hi, cx + s);
  }

  // The part of row y between the perpendiculars through the ends and within
  // half the width of the line.
  void Band(int64_t y, double* lo, double* hi) const {
    if (length2_ == 0) return;
    double py = static_cast<double>(y - ay_);
    double from = -HUGE_VAL, to = HUGE_VAL;
    // 0 <= (x - ax) dx + py dy <= length2
    if (dx_ == 0) {
      double dot = py * static_cast<double>(dy_);
      if (dot < 0 || dot > static_cast<double>(length2_)) return;
    } else {
      double e0 = ax_ + py * stripSlope_, e1 = e0 + stripLength_;
      from = std::min(e0, e1);
      to = std::max(e0, e1);
    }
    // |(x - ax) dy - py dx| < (width / 2) length
    if (dy_ == 0) {
      if (std::abs(py) > slabRows_ + kSlack) return;
    } else {
      double centre = ax_ + py * slabSlope_;
      from = std::max(from, centre - slabHalf_);
      to = std::min(to, centre + slabHalf_);
    }
    if (from > to) return;
    *lo = std::min(*lo, from);
    *hi = std::max(*hi, to);
  }

  int64_t ax_, ay_, bx_, by_, dx_, dy_, length2_, width2_;
  double halfWidth_;
  double slabSlope_ = 0, slabHalf_ = 0, slabRows_ = 0;
  double stripSlope_ = 0, stripLength_ = 0;
  double discChord_[3];
};


QPoint Clamped(QPoint p) {
  return QPoint(std::clamp(p.x(), -kCoordinateLimit, kCoordinateLimit), std::clamp(p.y(), -kCoordinateLimit, kCoordinateLimit));
}

// Operations that give the same pixel when applied twice, so that spans
// overlapping where segments meet need no merging.
bool Idempotent(int rop2) {
  switch (rop2) {
    case R2_BLACK:
    case R2_WHITE:
    case R2_NOP:
    case R2_COPYPEN:
    case R2_NOTCOPYPEN:
    case R2_MASKPEN:
    case R2_MERGEPEN: return true;
    default: return false;
  }
}


// Calls draw(a, b) for each segment that may reach bounds.
template <class Draw>
void ForEachSegment(const QPoint* points, size_t count, bool closed, int width, const QRect& bounds, Draw draw) {
  size_t segments = closed ? count : count - 1;
  for (size_t i = 0; i < segments; ++i) {
    QPoint a = Clamped(points[i]), b = Clamped(points[(i + 1) % count]);
    // A segment of no length draws nothing, as in the stroked picture.
    if (a == b) continue;
    if (std::max(a.x(), b.x()) < bounds.left() - width || std::min(a.x(), b.x()) > bounds.right() + width ||
        std::max(a.y(), b.y()) < bounds.top() - width || std::min(a.y(), b.y()) > bounds.bottom() + width)
      continue;
    draw(a, b);
  }
}

}  // namespace

void DrawWideLine(const Target& target, const QPoint* points, size_t count, bool closed, int width, uint32_t color,
                  int rop2) {
  if (count < 2 || target.clip.rects.empty()) return;
  const Surface& s = target.surface;
  const QRect& bounds = target.clip.bounds;
  if (rop2 == R2_COPYPEN && target.clip.rects.size() == 1) {
    // The common case straight into the pixels.
    uint32_t value = (color & kRgbMask) | s.alpha;
    uint8_t* top = s.Row(0);
    ptrdiff_t step = s.bottomUp ? -s.stride : s.stride;
    int left = bounds.left(), right = bounds.right() + 1;
    auto draw = [&](auto pixelBytes) {
      constexpr int kBytes = decltype(pixelBytes)::value;
      ForEachSegment(points, count, closed, width, bounds, [&](QPoint a, QPoint b) {
        Capsule(a, b, width).Rows(bounds.top(), bounds.bottom(), [&](int y, int x0, int x1) {
          x0 = std::max(x0, left);
          x1 = std::min(x1, right);
          uint8_t* p = top + y * step + x0 * kBytes;
          for (int x = x0; x < x1; ++x, p += kBytes) {
            if constexpr (kBytes == 4) {
              *reinterpret_cast<uint32_t*>(p) = value;
            } else {
              p[0] = static_cast<uint8_t>(color);
              p[1] = static_cast<uint8_t>(color >> 8);
              p[2] = static_cast<uint8_t>(color >> 16);
            }
          }
        });
      });
    };
    if (s.pixelBytes == 4) draw(std::integral_constant<int, 4>());
    else draw(std::integral_constant<int, 3>());
    return;
  }
  // Kept from call to call: a chart draws thousands of lines a frame.
  static thread_local std::vector<Span> spans;
  spans.clear();
  ForEachSegment(points, count, closed, width, bounds, [&](QPoint a, QPoint b) {
    Capsule(a, b, width).Rows(bounds.top(), bounds.bottom(), [&](int y, int x0, int x1) {
      x0 = std::max(x0, bounds.left());
      x1 = std::min(x1, bounds.right() + 1);
      if (x0 < x1) spans.push_back({y, x0, x1});
    });
  });
  if (!Idempotent(rop2)) {
    // Where segments meet their spans overlap: merged, each pixel is set once.
    std::sort(spans.begin(), spans.end(), [](const Span& p, const Span& q) { return p.y != q.y ? p.y < q.y : p.x0 < q.x0; });
    size_t kept = 0;
    for (size_t i = 0; i < spans.size();) {
      Span run = spans[i++];
      while (i < spans.size() && spans[i].y == run.y && spans[i].x0 <= run.x1) run.x1 = std::max(run.x1, spans[i++].x1);
      spans[kept++] = run;
    }
    spans.resize(kept);
  }
  FillSpans(target, spans, color, rop2);
}

}  // namespace platform::gdi
