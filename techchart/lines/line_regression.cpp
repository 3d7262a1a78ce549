// Regression tools: a straight line fitted to the closes of the bars between
// the anchors' slots, in screen pixels, with parallels through the highest
// high and the lowest low; the channel also extends them to the plot's right edge.
#include <cstdint>

#include "foundation/containers/bar_search.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "techchart/lines/line_figures.h"

namespace {

void SetXY(LINEPOINT& p, int x, int y) {
  p.x = x;
  p.y = y;
}

// Moves one end of P-Q onto row top, then one onto row bottom - 1.
void CutLine(const CLineContext& c, LINEPOINT& P, LINEPOINT& Q) {
  // Slides one end along the line to the given row, using the inverse slope. P (0, -10) and Q
  // (100, 40) with top 0 have k = 2, so P moves to (20, 0).
  auto onRow = [&](LINEPOINT& end, int row) {
    if (P.y == Q.y) {
      end.x = Q.x;
    } else {
      const double k = static_cast<double>(Q.x - P.x) / (Q.y - P.y);
      end.x = TruncPixels(Q.x - (Q.y - row) * k);
    }
    end.y = row;
  };
  if (P.y < c.top)
    onRow(P, c.top);
  else if (Q.y < c.top)
    onRow(Q, c.top);
  // The bottom row is outside the plot here, so an end is put on bottom - 1.
  if (P.y >= c.bottom)
    onRow(P, c.bottom - 1);
  else if (Q.y >= c.bottom)
    onRow(Q, c.bottom - 1);
}

// Where the line P-Q reaches the plot's right edge, kept on the plot's rows.
void Extension(const CLineContext& c, const LINEPOINT& P, const LINEPOINT& Q, LINEPOINT& E) {
  // Tries the right edge first and solves for x only when that row is off the plot. P (0, 50), Q
  // (100, 100), right 300 and bottom 150 give row 200, so E becomes (200, 150).
  E.x = c.right;
  E.y = Q.x == P.x ? P.y : TruncPixels(P.y - static_cast<double>(P.y - Q.y) * (c.right - P.x) / (Q.x - P.x));
  if (E.y < c.top) {
    E.y = c.top;
    E.x = Q.y == P.y ? P.x : TruncPixels(static_cast<double>(Q.x - P.x) * (P.y - c.top) / (P.y - Q.y) + P.x);
  } else if (E.y > c.bottom) {
    E.y = c.bottom;
    E.x = Q.y == P.y ? P.x : TruncPixels(static_cast<double>(Q.x - P.x) * (c.bottom - P.y) / (Q.y - P.y) + P.x);
  }
}

// Fits the line by least squares over slots s + 1 to e, with t = 1 to n counted from s. Each early
// return leaves derived and the anchors unchanged.
void MakeRegression(TLine& line, bool channel) {
  const CLineContext& c = line.context;
  if (!c.timeCount || !c.timeAxis) return;
  const double slot = c.barWidth + c.barGap;
  if (!(slot > 0)) return;
  int s = TruncPixels((line.anchors[0].x - c.left) / slot + c.firstSlot);
  int e = TruncPixels((line.anchors[1].x - c.left) / slot + c.firstSlot);
  if (e <= s) return;
  if (e >= c.firstSlot + c.visibleSlots) e = c.firstSlot + c.visibleSlots - 1;
  // Tested again because pulling e back to the last visible slot can leave no window after s.
  if (s < 0 || e >= static_cast<int>(c.timeCount) || e <= s) return;
  const int n = e - s;
  // Heights are pixels above the row of valueMin; a flat value range makes them all 0 instead of
  // dividing by zero.
  const double sc = c.valueMax == c.valueMin ? 0 : (c.bottom - c.top) / (c.valueMax - c.valueMin);
  const STKNAME* name = GetInstrument(c.instrument);
  const double divisor = name && name->priceDivisor ? name->priceDivisor : 1;
  auto height = [&](DWORD price) { return (price / divisor - c.valueMin) * sc; };
  // Sums in 64 bits: 32 overflow past a few thousand slots.
  int64_t St = 0, Stt = 0, Sv = 0, Stv = 0;
  int hiSlot = -1, loSlot = -1;
  DWORD hi = 0, lo = 0;
  double carried = 0;
  bool seen = false;
  // A slot without an own bar repeats the height before it (the window's first bar's when none came yet).
  for (int i = s + 1; i <= e && !seen; ++i) {
    const int b = FindBarByTime(c.bars, static_cast<int>(c.barCount), c.timeAxis[i]);
    if (b >= 0) carried = height(c.bars[b].close), seen = true;
  }
  for (int i = s + 1; i <= e; ++i) {
    const int64_t t = i - s;
    const int b = FindBarByTime(c.bars, static_cast<int>(c.barCount), c.timeAxis[i]);
    St += t;
    Stt += t * t;
    double v = carried;
    if (b >= 0) {
      const BARDATA& bar = c.bars[b];
      v = carried = height(bar.close);
      // Strict comparisons keep the first slot among equal highs, and likewise for lows; the slot
      // fixes where the parallel passes.
      if (hiSlot < 0 || bar.high > hi) hi = bar.high, hiSlot = i;
      if (loSlot < 0 || bar.low < lo) lo = bar.low, loSlot = i;
    }
    // Sv adds whole pixels, while Stv multiplies the unrounded height and truncates the running
    // sum: v = 10.7 at t = 3 adds 10 to Sv and 32.1 to Stv before its cut.
    Sv += TruncPixels(v);
    Stv = static_cast<int64_t>(Stv + t * v);
  }
  const double denominator = static_cast<double>(n) * Stt - static_cast<double>(St) * St;
  // A single slot gives 1 * 1 - 1 * 1 = 0, so a fit needs at least two.
  if (denominator == 0) return;
  // B is the rise per slot and A the height at s. Heights 10 and 20 give sums 3, 5, 30 and 50, so
  // B = 10 and A = 0.
  const double B = (static_cast<double>(n) * Stv - static_cast<double>(St) * Sv) / denominator;
  const double A = (Sv - St * B) / n;
  // Shifts the fitted line so that it has the high's own height at the high's slot; without bars
  // it falls on the fitted line.
  const double Au = hiSlot < 0 ? A : height(hi) - (hiSlot - s) * B;
  const double Al = loSlot < 0 ? A : height(lo) - (loSlot - s) * B;
  const int xs = c.SlotX(s), xe = c.SlotX(e);
  auto row = [&](double h) { return c.reversed ? c.top + TruncPixels(h) : c.bottom - TruncPixels(h); };
  LINEPOINT* d = line.derived;
  const double heights[3] = {A, Au, Al};
  // Pairs in derived: 0-1 upper, 2-3 lower, 4-5 fitted; 6, 7 and 8 are their extension ends.
  const int starts[3] = {4, 0, 2};
  const int extensions[3] = {7, 6, 8};
  for (int k = 0; k < 3; ++k) {
    LINEPOINT& P = d[starts[k]];
    LINEPOINT& Q = d[starts[k] + 1];
    SetXY(P, xs, row(heights[k]));
    SetXY(Q, xe, row(n * B + heights[k]));
    // Must precede CutLine, which moves P and Q; the extension is worked out from the uncut ends.
    if (channel) Extension(c, P, Q, d[extensions[k]]);
    CutLine(c, P, Q);
    if (k == 0) {
      line.anchors[0].y = P.y;
      line.anchors[1].y = Q.y;
    }
  }
}

}  // namespace

void TLine::MakeRegressionZone() { MakeRegression(*this, false); }

void TLine::MakeRegressionChannel() { MakeRegression(*this, true); }

void DrawRegressionFigure(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  if (!c.timeCount || c.VisibleOffset(line.anchors[1].x) <= c.VisibleOffset(line.anchors[0].x)) return;
  const LINEPOINT* d = line.derived;
  if (line.toolCode == 13) {
    line.DrawSolidLine(d[4], d[5], dc, false);
    line.DrawDottedLine(d[0], d[1], dc, false);
    line.DrawDottedLine(d[2], d[3], dc, false);
    return;
  }
  line.DrawSolidLine(d[0], d[1], dc, false);
  line.DrawSolidLine(d[2], d[3], dc, false);
  line.DrawSolidLine(d[4], d[5], dc, false);
  line.DrawDottedLine(d[1], d[6], dc, false);
  line.DrawDottedLine(d[5], d[7], dc, false);
  line.DrawDottedLine(d[3], d[8], dc, false);
}

bool HitRegressionFigure(const TLine& line, POINT p) {
  const LINEPOINT* d = line.derived;
  if (line.toolCode == 13)
    return NearSegment(p, d[4], d[5]) || NearSegment(p, d[0], d[1]) || NearSegment(p, d[2], d[3]);
  // Each test runs from the line's start to its extension's end, covering the solid and dotted
  // parts in one segment.
  return NearSegment(p, d[4], d[7]) || NearSegment(p, d[0], d[6]) || NearSegment(p, d[2], d[8]);
}
