// Background drawings: DRAWBKBMP and DRAWGBK, decided at the last visible bar.
#include <algorithm>
#include <cmath>

#include "formula/evaluation/calc_context.h"
#include "formula/paint/drawing_pictures.h"
#include "formula/language/indicator.h"
#include "formula/paint/paint_tools.h"
#include "formula/paint/pane_view.h"

namespace {

constexpr DWORD kColorBits = 0xFFFFFF;
constexpr int kGradientLeftToRight = 0;
constexpr int kGradientTopToBottom = 1;

// The last indicator bar not later than the last visible chart bar, -1 when
// there is none.
int ReferenceBar(const IndexPaneView& view) {
  if (view.barCount <= 0 || view.chartBarCount <= 0 || !view.bars || !view.chartTimes) return -1;
  if (view.firstVisible < 0 || view.firstVisible >= view.chartBarCount) return -1;
  // The sum is taken in 64 bits so it cannot overflow, then limited to the last chart bar: first
  // 100 with 50 visible of 120 bars gives 119, not 149.
  const int64_t last = std::min<int64_t>(int64_t{view.firstVisible} + view.visibleCount - 1, view.chartBarCount - 1);
  const PACKTIME reference = view.chartTimes[last];
  // The first test guarantees that bar 0 precedes the reference time, so the search below cannot
  // end at index -1. The second refuses an indicator whose data stops before the visible range
  // begins.
  if (view.bars[0].time >= reference || view.bars[view.barCount - 1].time < view.chartTimes[view.firstVisible]) {
    return -1;
  }
  const BARDATA* end = view.bars + view.barCount;
  // Bar times must ascend for this binary search. With times 1, 3 and 5 and reference 4, the first
  // later bar is index 2, so the result is 1.
  const BARDATA* after =
      std::upper_bound(view.bars, end, reference, [](PACKTIME t, const BARDATA& bar) { return t < bar.time; });
  return static_cast<int>(after - view.bars) - 1;
}

double EvaluateAt(const CZtIndexExpression* expression, const IndexPaneView& view, int bar, CZtIndex* indicator,
                  DWORD priceDivisor) {
  // A missing expression counts as 0, so a drawing without a condition is not painted.
  if (!expression) return 0;
  // Every evaluation takes its own calculation id, so condition, colours and mode are separate
  // calculations even though they share a bar.
  const CALCCTX ctx{view.bars, static_cast<DWORD>(view.barCount), static_cast<DWORD>(bar), priceDivisor, indicator,
                    TakeCalcId()};
  return expression->Evaluate(ctx);
}

COLORREF RoundedColor(double value) {
  // The mask clears the top byte, leaving a plain red, green and blue value whatever number the
  // formula produced.
  return static_cast<COLORREF>(static_cast<DWORD>(SaturateToInt(value + 0.5)) & kColorBits);
}

// The bytes promote to int before the subtraction, so a falling channel works too: from 200 to 100
// at 0.5 gives 150.
BYTE Blend(BYTE from, BYTE to, double t) { return static_cast<BYTE>(SaturateToInt(from + (to - from) * t)); }

COLORREF BlendColor(COLORREF from, COLORREF to, double t) {
  return RGB(Blend(GetRValue(from), GetRValue(to), t), Blend(GetGValue(from), GetGValue(to), t),
             Blend(GetBValue(from), GetBValue(to), t));
}

void PaintGradient(HDC dc, const RECT& pane, COLORREF from, COLORREF to, int mode) {
  const RECT area{pane.left + 1, pane.top + kPaneTitleHeight, pane.right, pane.bottom};
  // Each column or row gets its own pen and colour. The fraction starts at 0 and stays below 1, so
  // the end colour is approached but not reached: a pane from 0 to 101 has columns 1 to 99 and
  // fractions 0 to 0.98. An area without width or height skips its loop, so nothing is divided by
  // zero. Any other mode paints nothing.
  if (mode == kGradientLeftToRight) {
    for (int x = area.left; x <= area.right - 2; ++x) {
      const double t = static_cast<double>(x - area.left) / (area.right - area.left);
      ScopedSelect pen(dc, CreatePen(PS_SOLID, 1, BlendColor(from, to, t)));
      PenLine(dc, x, area.top, x, area.bottom);
    }
  } else if (mode == kGradientTopToBottom) {
    for (int y = area.top; y <= area.bottom - 1; ++y) {
      const double t = static_cast<double>(y - area.top) / (area.bottom - area.top);
      ScopedSelect pen(dc, CreatePen(PS_SOLID, 1, BlendColor(from, to, t)));
      PenLine(dc, area.left, y, area.right - 1, y);
    }
  }
}

void PaintBackgroundPicture(HDC dc, const RECT& pane, HBITMAP picture) {
  BITMAP info{};
  if (!GetObjectA(picture, sizeof info, &info)) return;
  const RECT placed{pane.left + 1, pane.top + kPaneTitleHeight, pane.left + 1 + info.bmWidth,
                    pane.top + kPaneTitleHeight + info.bmHeight};
  RECT clip{};
  if (!IntersectRect(&clip, &placed, &pane)) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  // The picture keeps its own size. The source offset is the distance from its placed corner to
  // the clipped one, so cutting an edge does not shift the rest.
  BitBlt(dc, clip.left, clip.top, clip.right - 1 - clip.left, clip.bottom - clip.top, source, clip.left - placed.left,
         clip.top - placed.top, SRCCOPY);
  // The bitmap has to leave the memory context before that is deleted. The bitmap itself is not
  // deleted here, as the drawing keeps its handle for later paints.
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

void CZtIndexDraw::PaintBackground(HDC dc, const IndexPaneView& view, CZtIndex* indicator, DWORD priceDivisor) {
  if (!dc || (kind != kDrawBkBmp && kind != kDrawGbk)) return;
  const int bar = ReferenceBar(view);
  if (bar < 0) return;
  const double holds = EvaluateAt(condition.get(), view, bar, indicator, priceDivisor);
  // NaN compares unequal to 0, so without its own test an undefined condition would count as true.
  if (holds == 0 || std::isnan(holds)) return;
  if (kind == kDrawBkBmp) {
    if (HBITMAP image = DrawingPicture(*this)) PaintBackgroundPicture(dc, view.pane, image);
    return;
  }
  const COLORREF from = RoundedColor(EvaluateAt(args[0].get(), view, bar, indicator, priceDivisor));
  const COLORREF to = RoundedColor(EvaluateAt(args[1].get(), view, bar, indicator, priceDivisor));
  const int mode = SaturateToInt(EvaluateAt(args[2].get(), view, bar, indicator, priceDivisor) + 0.5);
  PaintGradient(dc, view.pane, from, to, mode);
}

void CZtIndex::PaintDrawings(HDC dc, const IndexPaneView& view, bool includeChain) {
  if (PaneOverlaps(*this, view)) {
    for (int i = 0; i < DrawCount(); ++i) GetDraw(i)->PaintBackground(dc, view, this, IndexPriceDivisor(*this));
  }
  // The chain is followed even when this indicator does not overlap the pane, because a later one
  // may. Each evaluates its drawings with itself as the indicator and its own price divisor.
  if (includeChain && next) next->PaintDrawings(dc, view, includeChain);
}
