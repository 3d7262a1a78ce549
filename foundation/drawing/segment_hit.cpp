#include "foundation/drawing/segment_hit.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int64_t kTolerance = 3;

bool Between(LONG v, LONG end1, LONG end2) {
  return end1 <= end2 ? (v >= end1 && v <= end2) : (v >= end2 && v <= end1);
}

int64_t SquaredDistance(POINT u, POINT v) {
  int64_t dx = int64_t{u.x} - v.x;
  int64_t dy = int64_t{u.y} - v.y;
  return dx * dx + dy * dy;
}

}  // namespace

bool IsPointNearSegment(POINT p, POINT a, POINT b) {
  if (a.x == b.x) return std::llabs(int64_t{p.x} - a.x) < kTolerance && Between(p.y, a.y, b.y);
  if (a.y == b.y) return std::llabs(int64_t{p.y} - a.y) < kTolerance && Between(p.x, a.x, b.x);
  if (!Between(p.x, a.x, b.x)) return false;

  // Squared distance from p to the line a-b: |pa|^2 minus the squared length
  // of pa's projection on ab, that projection being l / (2|ab|).
  double g = static_cast<double>(SquaredDistance(p, a));
  double h = static_cast<double>(SquaredDistance(a, b));
  double l = g - static_cast<double>(SquaredDistance(p, b)) + h;
  return g - l * l / (4.0 * h) < static_cast<double>(kTolerance * kTolerance);
}
