#include "foundation/drawing/segment_hit.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  POINT p, a, b;
  bool near;
};

TEST(IsPointNearSegment, ThreePixelTolerance) {
  const Case cases[] = {
      // Slanted: distance below 3 and x between the ends.
      {{5, 7}, {0, 0}, {10, 10}, true},    // about 1.4
      {{5, 9}, {0, 0}, {10, 10}, true},    // about 2.8
      {{5, 10}, {0, 0}, {10, 10}, false},  // about 3.5
      {{12, 12}, {0, 0}, {10, 10}, false}, // on the line, beyond b
      {{5, 7}, {10, 10}, {0, 0}, true},    // ends in either order
      {{0, 0}, {0, 0}, {10, 10}, true},
      // Vertical.
      {{2, 5}, {0, 0}, {0, 10}, true},
      {{3, 5}, {0, 0}, {0, 10}, false},
      {{-2, 10}, {0, 10}, {0, 0}, true},
      {{0, 11}, {0, 0}, {0, 10}, false},
      // Horizontal.
      {{5, -2}, {0, 0}, {10, 0}, true},
      {{5, 3}, {0, 0}, {10, 0}, false},
      {{-1, 0}, {0, 0}, {10, 0}, false},
      // Far coordinates must not overflow.
      {{100000, 100001}, {0, 0}, {200000, 200000}, true},
      {{100000, 100010}, {0, 0}, {200000, 200000}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPointNearSegment(c.p, c.a, c.b), c.near)
        << "(" << c.p.x << "," << c.p.y << ") to (" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")";
  }
}

}  // namespace
