// Hit-testing of drawn line segments.
#pragma once

#include "platform/win/winapi.h"

// True when p lies within 3 pixels of the segment a-b. Only points whose x
// lies between the ends (inclusive) can hit a slanted segment; horizontal and
// vertical segments also need the other coordinate between the ends.
bool IsPointNearSegment(POINT p, POINT a, POINT b);
