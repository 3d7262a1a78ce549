/*
 * Converts a figure's anchors between their stored form, slot time and pane value, and client
 * pixels, using the geometry that Bind copies in. Values pass through Scale, whose 0 marks a range
 * or plot that cannot be mapped. Times pass through slot indexes: SlotX gives the centre of a slot
 * and VisibleOffset finds the slot under an x. Going from pixels to an anchor and back therefore
 * snaps x to the middle of a slot.
 */
#include <cmath>

#include "techchart/lines/line.h"

void CLineContext::Bind(int pane_, STKPTR instrument_, const PACKTIME* timeAxis_, DWORD timeCount_,
                        const BARDATA* bars_, DWORD barCount_, int firstSlot_, int visibleSlots_, const RECT& plot,
                        double valueMin_, double valueMax_, double barWidth_, double barGap_, bool reversed_) {
  pane = pane_;
  instrument = instrument_;
  timeAxis = timeAxis_;
  // A null array forces its count to 0, whatever the caller passed, so a nonzero count implies a
  // usable pointer.
  timeCount = timeAxis_ ? timeCount_ : 0;
  bars = bars_;
  barCount = bars_ ? barCount_ : 0;
  firstSlot = firstSlot_;
  visibleSlots = visibleSlots_;
  left = plot.left;
  top = plot.top;
  right = plot.right;
  bottom = plot.bottom;
  valueMin = valueMin_;
  valueMax = valueMax_;
  barWidth = barWidth_;
  barGap = barGap_;
  reversed = reversed_;
}

double CLineContext::Scale() const {
  const double span = valueMax - valueMin;
  // Written as a negated comparison so that a NaN range is refused along with an empty or inverted
  // one.
  if (!(span > 0) || bottom <= top) return 0;
  const double s = (bottom - top) / span;
  return std::isfinite(s) ? s : 0;
}

namespace {

// double -> int toward zero, kept far inside int so GDI and sums can take it.
int Pixels(double v) {
  constexpr double kFar = 1 << 20;
  if (std::isnan(v)) return 0;
  if (v > kFar) return static_cast<int>(kFar);
  if (v < -kFar) return static_cast<int>(-kFar);
  return static_cast<int>(v);
}

}  // namespace

int CLineContext::ValueToY(double value) const {
  // Adding 0.5 before the cut rounds to the nearest pixel for values from valueMin up. With a plot
  // from 0 to 200 and values 10 to 20, the scale is 20; 12.53 gives 50.6 + 0.5, cut to 51, so y is
  // 149, or 51 when reversed.
  const int d = Pixels(Scale() * (value - valueMin) + 0.5);
  return reversed ? top + d : bottom - d;
}

double CLineContext::YToValue(double y) const {
  const double s = Scale();
  if (!(s > 0)) return 0;
  return valueMin + (reversed ? y - top : bottom - y) / s;
}

int CLineContext::SlotX(int slot) const {
  // A slot's cell starts with its gap. With left 0, width 6, gap 2 and first slot 100, slot 103 is
  // centred at 8 * 3 + 2 + 3 = 29, and VisibleOffset(29) gives 3 again.
  return left + Pixels((barWidth + barGap) * (static_cast<double>(slot) - firstSlot) + barGap + barWidth * 0.5);
}

int CLineContext::VisibleOffset(int x) const {
  const double w = barWidth + barGap;
  if (!(w > 0)) return 0;
  // Rounded down: a point left of the plot lies in a slot before the window.
  return Pixels(std::floor((x - left) / w));
}

bool CLineContext::AnchorToScreen(LINEPOINT& point) const {
  if (!timeCount || !timeAxis) {
    point.x = point.y = -1;
    return false;
  }
  // The axis must ascend. For times 10, 20, 30, an anchor at 25 falls back to slot 1, one at 40
  // keeps this last slot, and one at 5 gets slot -1, just before the axis.
  int slot = static_cast<int>(timeCount) - 1;
  for (DWORD i = 0; i < timeCount; ++i) {
    if (timeAxis[i] == point.time) {
      slot = static_cast<int>(i);
      break;
    }
    if (timeAxis[i] > point.time) {
      slot = static_cast<int>(i) - 1;
      break;
    }
  }
  point.x = SlotX(slot);
  point.y = ValueToY(point.value);
  return true;
}

namespace {

// The slot under x by the window, -1 when there is none.
int SlotUnder(const CLineContext& c, int x, bool clamp) {
  if (!c.timeCount || !c.timeAxis) return -1;
  const int k = c.VisibleOffset(x);
  int slot;
  if (k >= 0 && k <= c.visibleSlots - 1) {
    slot = c.firstSlot + k;
  } else if (!clamp) {
    return -1;
  } else {
    slot = k < 0 ? c.firstSlot : c.firstSlot + c.visibleSlots - 1;
  }
  // The window may reach past the data, so even a clamped slot can fail: first slot 90 and offset
  // 15 give 105, which is refused on an axis of 100.
  if (slot < 0 || slot >= static_cast<int>(c.timeCount)) return -1;
  return slot;
}

}  // namespace

bool CLineContext::ScreenToAnchor(LINEPOINT& point, bool clamp) const {
  const int slot = SlotUnder(*this, point.x, clamp);
  if (slot < 0) return false;
  point.time = timeAxis[slot];
  point.value = static_cast<float>(YToValue(point.y));
  return true;
}

bool CLineContext::ScreenToAnchorOnLine(LINEPOINT& point, const LINEPOINT& other) const {
  const int slot = SlotUnder(*this, point.x, true);
  if (slot < 0) return false;
  point.time = timeAxis[slot];
  if (point.x == other.x) {
    point.value = static_cast<float>(YToValue(point.y));
    return true;
  }
  // Moving x to the slot centre must not tilt the line. With other at (0, 100), a point at (31,
  // 131) and the centre at 29, the value is taken at y 129.
  const double yLine =
      static_cast<double>(point.y - other.y) / (point.x - other.x) * (SlotX(slot) - other.x) + other.y;
  point.value = static_cast<float>(YToValue(yLine));
  return true;
}

bool IsNear(int a, int b) { return a - b <= 3 && b - a <= 3; }

bool IsNearPoint(int x, int y, int px, int py) { return IsNear(x, px) && IsNear(y, py); }
