// CZtIndex::PaintScale: value labels beside a pane and dotted grid rows
// across it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/drawing/axis_step.h"
#include "foundation/files/count_decimals.h"
#include "formula/paint/value_scale.h"
#include "formula/language/messages.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/pane_view.h"

namespace {

constexpr int kMinTickPixels = 40;
constexpr int kEdgeDistance = 20;  // labels keep more than this from the plot's far edges
constexpr int kLabelInset = 4;
// Bounds the tick loops when the step is tiny against the range.
constexpr int kMaxTicks = 1000;
// Ends the widening loops even if the spacing never reaches the minimum, as with a step of 0.
constexpr int kMaxStepChanges = 4096;
constexpr double kTinySpan = 0.0001;
constexpr int kMaxLabelDecimals = 15;
constexpr double kHundredMillion = 1e8;
constexpr double kTenThousand = 1e4;

// Collects the ticks of one range.
class ScaleWriter {
 public:
  ScaleWriter(const RECT& pane, double minimum, double maximum, bool reversed) : pane_(pane) {
    map_.pane = pane;
    map_.minimum = minimum;
    // Pixels per unit of value. The division needs maximum > minimum, which ComputeScaleTicks
    // checks before it builds a writer.
    map_.scale = PlotHeight(pane) / (maximum - minimum);
    map_.reversed = reversed;
  }

  double k() const { return map_.scale; }
  int Y(double value) const { return map_.Y(value); }
  // More than the edge distance from the end of the higher values, and from
  // the end of the lower ones.
  bool ClearOfHighEnd(int y) const {
    return map_.reversed ? pane_.bottom - y > kEdgeDistance : y - pane_.top > kEdgeDistance;
  }
  bool ClearOfLowEnd(int y) const {
    return map_.reversed ? y - pane_.top > kEdgeDistance : pane_.bottom - y > kEdgeDistance;
  }

  // The row is fixed here, so a tick carries value, row, text and theme entry together and
  // painting needs no mapping.
  void Tick(double value, const char* label, int rowEntry) { ticks_.push_back({value, Y(value), label, rowEntry}); }
  // Moves the ticks out, so it is the last call on a writer.
  std::vector<ScaleTick> Take() { return std::move(ticks_); }

 private:
  RECT pane_;
  PaneMapping map_;
  std::vector<ScaleTick> ticks_;
};

// "%.<decimals>f" of the value; with units, multiples of 10,000 and of
// 100,000,000 in those units.
void FormatTick(double value, int decimals, bool units, char* out, size_t size) {
  const char* unit = "";
  if (units) {
    // Trailing zeros come back as negative places: 200000000 gives -8 and prints as 2 of the
    // larger unit, 50000 gives -4 and prints as 5 of the smaller. The decimals apply to the
    // divided value.
    const int places = CountDecimals(value);
    if (places == -8) {
      value /= kHundredMillion;
      unit = formula_msg::kHundredMillionUnit;
    } else if (places <= -4) {
      value /= kTenThousand;
      unit = formula_msg::kTenThousandUnit;
    }
  }
  char format[32];
  // This writes the format for the next call: 2 decimals give "%.2f" followed by the unit. The
  // unit becomes part of a format string, so it must not contain a percent sign.
  std::snprintf(format, sizeof format, "%%.%df%s", std::clamp(decimals, 0, kMaxLabelDecimals), unit);
  std::snprintf(out, size, format, value);
}

void ValueTick(ScaleWriter& writer, double value, int decimals, int rowEntry) {
  // A value like 1e300 prints to about 300 digits; snprintf cuts the text to fit.
  char label[64];
  FormatTick(value, decimals, true, label, sizeof label);
  writer.Tick(value, label, rowEntry);
}

// The step doubles while ticks would lie closer than the minimum.
void WidenStep(double& step, double pixelsPerStep) {
  // At 3.75 pixels a unit a step of 10 would span 37.5 pixels, under 40, and become 20. Doubling a
  // step needs no more decimals, so the caller's count stays valid.
  for (int i = 0; i < kMaxStepChanges && SaturateToInt(step * pixelsPerStep) < kMinTickPixels; ++i) step *= 2;
}

// The longer side sets the step for both. The decimals must come from the same side as the step,
// or labels could be rounded wrongly.
double LargerStep(double a, double b, int& decimals) {
  double stepA = 0, stepB = 0;
  int decimalsA = 0, decimalsB = 0;
  CalcAxisStep(a, stepA, decimalsA);
  CalcAxisStep(b, stepB, decimalsB);
  decimals = stepA >= stepB ? decimalsA : decimalsB;
  return std::max(stepA, stepB);
}

void PaintAcrossZero(ScaleWriter& writer, double minimum, double maximum) {
  // Zero is labelled without an edge test, even close to an end of the plot.
  writer.Tick(0, "0", kBaseRowEntry);
  int decimals = 0;
  // The floor keeps a side that barely leaves zero from asking for a step of almost nothing.
  double step = LargerStep(std::max(-minimum, kTinySpan), std::max(maximum, kTinySpan), decimals);
  if ((maximum - minimum) / step >= 10) step *= 2;
  WidenStep(step, writer.k());
  // Values are multiples of the step, not running sums, so rounding errors do not pile up. A tick
  // too near the edge is skipped, and the range ends the loop.
  for (int j = 1; j <= kMaxTicks && j * step <= maximum; ++j) {
    if (writer.ClearOfHighEnd(writer.Y(j * step))) ValueTick(writer, j * step, decimals, kGridEntry);
  }
  for (int j = 1; j <= kMaxTicks && -j * step >= minimum; ++j) {
    if (writer.ClearOfLowEnd(writer.Y(-j * step))) ValueTick(writer, -j * step, decimals, kGridEntry);
  }
}

void PaintOneSide(ScaleWriter& writer, double minimum, double maximum, int plotHeight) {
  double base = 0;
  int decimals = 0;
  CalcAxisStep(maximum - minimum, base, decimals);
  double step = base;
  // Here the step grows by its base, 20 to 40 to 60, not by doubling. The second test stops it
  // before one step would fill the plot, so a plot under 40 pixels high ends with a closer spacing
  // than the minimum.
  for (int i = 0; i < kMaxStepChanges && SaturateToInt(step * writer.k()) < kMinTickPixels &&
                  SaturateToInt((step + base) * writer.k()) < plotHeight;
       ++i) {
    step += base;
  }
  if (maximum > 0) {
    // Zero is not strictly inside the range here, so a positive maximum means no negative values.
    // For 0 .. 100 and a step of 20 the ticks run 100, 80, 60, 40, 20; 0 sits on the low end and
    // is dropped, while 100 stays because just the low end is tested.
    const double start = std::trunc(maximum / step) * step;
    for (int j = 0; j < kMaxTicks && start - j * step >= minimum; ++j) {
      const double value = start - j * step;
      if (writer.ClearOfLowEnd(writer.Y(value))) ValueTick(writer, value, decimals, kGridEntry);
    }
  } else {
    // Truncation goes toward zero, so the start is never below the minimum: -95 with a step of 20
    // starts at -80.
    const double start = std::trunc(minimum / step) * step;
    for (int j = 0; j < kMaxTicks && start + j * step <= maximum; ++j) {
      const double value = start + j * step;
      if (writer.ClearOfHighEnd(writer.Y(value))) ValueTick(writer, value, decimals, kGridEntry);
    }
  }
}

void PaintPercent(ScaleWriter& writer, double minimum, double maximum, double base) {
  writer.Tick(base, "0%", kBaseRowEntry);
  // Both sides are fractions of the base: 95 .. 110 around 100 gives 0.1 up and 0.05 down.
  const double up = std::max((maximum - base) / base, kTinySpan);
  const double down = std::max((base - minimum) / base, kTinySpan);
  int decimals = 0;
  double step = LargerStep(up, down, decimals);
  if ((up + down) / step >= 10) step *= 2;
  // The step is a fraction too, so its height is step * base * scale: 0.02 * 100 * 20 = 40 pixels.
  WidenStep(step, base * writer.k());
  // Turning a fraction into percent moves the point two places: a step of 0.005 has 3 decimals and
  // is shown with 1, as 0.5%.
  const int shown = decimals < 3 ? 0 : decimals - 2;
  char format[16];
  // Each doubled percent sign is halved by each of the two formatting passes; 1 decimal gives
  // "%.1f%%", which prints a single sign after the number.
  std::snprintf(format, sizeof format, "%%.%df%%%%", std::min(shown, kMaxLabelDecimals));
  char label[64];
  for (int j = 1; j <= kMaxTicks && base + j * step * base <= maximum; ++j) {
    const double value = base + j * step * base;
    if (!writer.ClearOfHighEnd(writer.Y(value))) continue;
    std::snprintf(label, sizeof label, format, j * step * 100);
    writer.Tick(value, label, kGridEntry);
  }
  for (int j = 1; j <= kMaxTicks && base - j * step * base >= minimum; ++j) {
    const double value = base - j * step * base;
    if (!writer.ClearOfLowEnd(writer.Y(value))) continue;
    std::snprintf(label, sizeof label, format, -j * step * 100);
    writer.Tick(value, label, kGridEntry);
  }
}

}  // namespace

// Percent mode comes first, then reference lines, which replace the computed ticks, and last a
// step scale chosen by whether zero lies strictly inside the range. An empty result means there is
// nothing to scale.
std::vector<ScaleTick> ComputeScaleTicks(const CZtIndex& index, const RECT& pane, double minimum, double maximum,
                                         double percentBase, int percentMode, bool reversed) {
  const int plotHeight = PlotHeight(pane);
  // Written as a negated comparison so that equal bounds are refused along with inverted ones; the
  // mapping divides by their difference.
  if (plotHeight < 1 || !std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum)) return {};
  const bool percent = percentMode == 1;
  if (percent && !(percentBase > 0 && std::isfinite(percentBase))) return {};
  ScaleWriter writer(pane, minimum, maximum, reversed);
  if (percent) {
    PaintPercent(writer, minimum, maximum, percentBase);
  } else if (index.refLineCount > 0) {
    for (int i = 0; i < index.refLineCount; ++i) {
      const CZtIndexRefLine& line = index.refLines[i];
      char label[64];
      // The limit is applied while the count is still unsigned, so a huge one cannot turn negative
      // in the cast.
      FormatTick(line.value, static_cast<int>(std::min<DWORD>(line.decimals, kMaxLabelDecimals)), true, label,
                 sizeof label);
      writer.Tick(line.value, label, kBaseRowEntry);
    }
  } else if (maximum > 0 && minimum < 0) {
    PaintAcrossZero(writer, minimum, maximum);
  } else {
    PaintOneSide(writer, minimum, maximum, plotHeight);
  }
  return writer.Take();
}

void CZtIndex::PaintScale(EDibBitmap* surface, const RECT& pane, const RECT& scale, double minimum, double maximum,
                          double percentBase, int percentMode, bool rightAligned, bool reversed) const {
  HDC dc = surface ? surface->GetDC() : nullptr;
  if (!dc) return;
  const std::vector<ScaleTick> ticks =
      ComputeScaleTicks(*this, pane, minimum, maximum, percentBase, percentMode, reversed);
  if (ticks.empty()) return;
  ScopedSelect font(dc, CreatePaneFont());
  const COLORREF oldColor = SetTextColor(dc, ThemeColor(kPaneTextEntry));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  for (const ScaleTick& tick : ticks) {
    DrawDottedRow(surface, pane.left + 1, pane.right, tick.y, ThemeColor(tick.rowEntry));
    const int length = static_cast<int>(tick.label.size());
    SIZE size{};
    GetTextExtentPoint32A(dc, tick.label.c_str(), length, &size);
    const int x = rightAligned ? scale.right - kLabelInset - size.cx : scale.left + kLabelInset;
    // Labels are centred on their row. One that would reach the strip's bottom is moved up: 12
    // pixels high at row 317 of a strip ending there, it goes from 311 to 304.
    int top = tick.y - size.cy / 2;
    if (top + size.cy >= scale.bottom) top = scale.bottom - size.cy - 1;
    TextOutA(dc, x, top, tick.label.c_str(), length);
  }
  // The device context belongs to the surface and outlives this call, so its text settings are put
  // back.
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
}
