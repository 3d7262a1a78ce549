// CZtIndex::GetValueRange: the values the visible bars of a pane need.
#include <cmath>

#include "foundation/files/count_decimals.h"
#include "formula/paint/output_painter.h"

namespace {

// Margins of a relative-scale overlay, as fractions of the range it shows,
// at least so many pixels of the pane's height.
constexpr double kNearMargin = 0.02;
// Takes over below a height of 350 pixels, where 7 / height exceeds 0.02.
constexpr int kNearMarginPixels = 7;
constexpr double kFarMargin = 0.03;
// Takes over below about 467 pixels, since 14 / 0.03 = 466.7.
constexpr int kFarMarginPixels = 14;
// An absolute difference in values, not a fraction of them.
constexpr double kFlatSpan = 0.0001;

// Grows a range value by value. NaN and infinities are dropped, so one bad bar cannot spoil the
// bounds; until a finite value arrives, found() is false and the bounds are mere zeros.
class RangeBuilder {
 public:
  void Add(double value) {
    if (!std::isfinite(value)) return;
    if (!found_ || value < minimum_) minimum_ = value;
    if (!found_ || value > maximum_) maximum_ = value;
    found_ = true;
  }
  bool found() const { return found_; }
  double minimum() const { return minimum_; }
  double maximum() const { return maximum_; }
  // Replaces the bounds without touching found_, so it is meant for a range that already holds a
  // value.
  void Set(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }

 private:
  bool found_ = false;
  double minimum_ = 0;
  double maximum_ = 0;
};

bool IsRelativeOverlay(DWORD flags) { return (flags & kIndexKindMask) == 1 && (flags & kIndexRelativeOverlay); }
bool IsPlainOverlay(DWORD flags) { return (flags & kIndexKindMask) == 1 && !(flags & kIndexRelativeOverlay); }

// Adds what the output's draw style needs at each visible bar. Positions without a bar in the
// indicator's data come back negative and are skipped.
void AddOutput(RangeBuilder& range, const CZtIndexVariable& output, const VisibleBars& visible, DWORD divisor) {
  for (int d = visible.first; d < visible.end; ++d) {
    const int bar = visible.At(d);
    if (bar < 0) continue;
    switch (output.drawStyle) {
      case kStyleKStick:
      case kStyleBarStick:
        if (const BARDATA* record = BarRecord(output, bar)) {
          // Records hold whole-number prices; with a divisor of 10 a stored 400 counts as 40.
          range.Add(static_cast<double>(record->low) / divisor);
          range.Add(static_cast<double>(record->high) / divisor);
        }
        break;
      case kStyleTowerStick:
        if (const TOWERREC* tower = TowerRecord(output, bar)) {
          // States 0 to 2 have an up part alone, so both ends come from it. A state with both
          // parts, such as 3, takes its top from the up part and its bottom from the down part;
          // the rest use the down part for both.
          const bool upper = TowerHasUpPart(tower->state);
          const bool lower = tower->state >= 0 && tower->state <= 2;
          range.Add(static_cast<double>(upper ? std::max(tower->upTop, tower->upBottom)
                                              : std::max(tower->downLow, tower->downHigh)) / divisor);
          range.Add(static_cast<double>(lower ? std::min(tower->upTop, tower->upBottom)
                                              : std::min(tower->downLow, tower->downHigh)) / divisor);
        }
        break;
      case kStylePointFigure:
        // The style is the same for every bar, so the whole output is left out, not just this bar.
        return;
      case kStyleColorStick:
      case kStyleVolStick:
      case kStyleStick:
        // Sticks start at zero, so zero must be in view. It also counts where the bar's value is
        // not finite.
        range.Add(0);
        range.Add(output.GetValue(static_cast<DWORD>(bar)));
        break;
      default:
        range.Add(output.GetValue(static_cast<DWORD>(bar)));
        break;
    }
  }
}

// The switch sets how many leading arguments are prices and whether bars count regardless of the
// condition mask. Kinds not listed add nothing.
void AddDrawing(RangeBuilder& range, const CZtIndexDraw& drawing, const VisibleBars& visible) {
  int prices = 0;
  bool everyBar = false;
  switch (drawing.kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kDrawNumber:
      prices = 1;
      break;
    case kPartLine:
      prices = 1;
      everyBar = true;
      break;
    case kFillRgn:
      prices = 2;
      everyBar = true;
      break;
    case kStickLine:
      prices = 2;
      break;
    case kDrawKLine:
      // The price count stays 0 here because just the high and low matter; the loop below reads
      // them from arguments 0 and 2.
      everyBar = true;
      break;
    default:
      return;
  }
  for (int d = visible.first; d < visible.end; ++d) {
    const int bar = visible.At(d);
    if (bar < 0 || (!everyBar && !drawing.MaskBit(static_cast<DWORD>(bar)))) continue;
    if (drawing.kind == kDrawKLine) {
      range.Add(drawing.ValueAt(0, static_cast<DWORD>(bar)));  // HIGH
      range.Add(drawing.ValueAt(2, static_cast<DWORD>(bar)));  // LOW
    }
    for (int i = 0; i < prices; ++i) range.Add(drawing.ValueAt(i, static_cast<DWORD>(bar)));
  }
}

void AddOverlayMargins(RangeBuilder& range, const RECT& pane, bool reversed) {
  const int height = pane.bottom - pane.top;
  double nearMargin = kNearMargin;
  double farMargin = kFarMargin;
  if (height > 0) {
    nearMargin = std::max(nearMargin, static_cast<double>(kNearMarginPixels) / height);
    farMargin = std::max(farMargin, static_cast<double>(kFarMarginPixels) / height);
  }
  // The larger margin belongs at the bottom of the screen, which on a reversed axis is the end of
  // the higher values.
  double above = reversed ? farMargin : nearMargin;
  double below = reversed ? nearMargin : farMargin;
  // At 20 pixels the margins would be 7 / 20 + 14 / 20 = 1.05, and the division below would turn
  // the range inside out; such panes get no margins.
  if (above + below >= 1) above = below = 0;
  // Margins are fractions of the padded range. For 10 .. 20 with 0.02 and 0.03 the span is 10.526,
  // giving 9.684 .. 20.211.
  const double span = (range.maximum() - range.minimum()) / (1 - above - below);
  range.Set(range.minimum() - below * span, range.maximum() + above * span);
}

}  // namespace

bool CZtIndex::GetValueRange(const IndexPaneView& view, double& minimum, double& maximum, bool reversed,
                             bool includeChain) const {
  minimum = maximum = 0;
  bool chainFound = false;
  if (!IsRelativeOverlay(flags) && includeChain) {
    const CZtIndex* chained = next;
    while (chained && IsRelativeOverlay(chained->flags)) chained = chained->next;
    // The recursion joins the rest of the chain and leaves its range in the output parameters,
    // which the early returns below pass on as the result.
    if (chained) chainFound = chained->GetValueRange(view, minimum, maximum, reversed, true);
  }
  if (!PaneOverlaps(*this, view)) return chainFound;

  VisibleBars visible;
  FindVisibleBars(*this, view, visible);
  RangeBuilder range;
  const DWORD divisor = IndexPriceDivisor(*this);
  for (const auto& output : outputs_) {
    if (output->flags & kVarShown) AddOutput(range, *output, visible, divisor);
  }
  for (const auto& drawing : drawings_) AddDrawing(range, *drawing, visible);
  // Reference lines alone do not make a range; they are added after this test.
  if (!range.found()) return chainFound;

  // Margins come before the reference lines, so a line can widen the range but gets no margin of
  // its own.
  if (IsRelativeOverlay(flags)) AddOverlayMargins(range, view.pane, reversed);
  for (int i = 0; i < refLineCount; ++i) range.Add(refLines[i].value);
  // Measured before the chain is joined, so a flat indicator is widened even if the chain's range
  // is large. Plain overlays stay flat.
  if (!IsPlainOverlay(flags) && range.maximum() - range.minimum() < kFlatSpan) {
    // Trailing zeros count as negative decimals: 5000 gives -3 and grows by 1000, while 0.5 grows
    // by 1.
    const int decimals = CountDecimals(range.minimum());
    range.Set(range.minimum(), range.minimum() + std::pow(10.0, decimals < 0 ? -decimals : 0));
  }
  // The parameters still hold the chain's range here, so it must be read before they are
  // overwritten.
  if (chainFound) {
    range.Add(minimum);
    range.Add(maximum);
  }
  minimum = range.minimum();
  maximum = range.maximum();
  return true;
}
