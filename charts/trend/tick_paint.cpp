// The tick chart's drawing into the off-screen bitmap: price grid over the
// visible ticks, price and average lines with their time labels, volume
// bars and the open-interest line.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "charts/trend/chart_gdi.h"
#include "charts/trend/rend_form.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/time_zones.h"

namespace {
// DrawQuoteHeader, called at the end of DrawTickChart, paints with the copies of these constants
// in trend_paint.cpp, so the two sets have to stay equal.
constexpr int kTitleStrip = 18;
constexpr int kTimeAxis = 16;
// Font indexes are one below the number in the name: 5 for 06, 15 for 16.
constexpr int kFont06 = 5, kFont07 = 6, kFont16 = 15;
}  // namespace

// The series reads the agent's buffer in place, and a load may move or
// shorten it between two paints: what the pointer and the keys read is laid
// out again from the buffer as it is now, never from the one it had.
void TRendForm::FollowTickBuffer() {
  int n = 0;
  const auto* ticks = static_cast<const TICKREC*>(GetDataAgentSeries(TrendAgentTicks, n));
  // A null buffer counts as zero ticks and so does a negative count, so an agent without data
  // compares equal to an already empty series and the layout is kept.
  if (ticks == Ticks.ticks && (ticks ? std::max(n, 0) : 0) == Ticks.count) return;
  const SeriesInstrument s = Describe();
  Ticks.SetTicks(ticks, n, s);
  // Lays out in the rectangle the last SetRect gave, since only DrawTickChart sets it; the ticks
  // have to be in place first.
  Ticks.Layout(s);
  TicksFrom.reset();
  if (const CDataAgent* agent = DataAgentAt(TrendAgentTicks)) TicksFrom = agent->instrument;
  // A tick the keys chose that the new series no longer holds (another
  // contract's ticks, a new trading day's): the cross-hair follows the
  // pointer again.
  if (KeyboardTick && (Ticks.cursor < 0 || Ticks.cursor >= Ticks.count)) KeyboardTick = false;
}

// Reads the agent's ticks, lays them out in ChartRect, then paints back to front: background,
// price grid, curves, time labels, volume part, titles, and last the quote header. MeasureLabels
// comes first because its widths decide how much room the layout leaves for the two scales.
void TRendForm::DrawTickChart(HDC dc, bool reload) {
  const SeriesInstrument s = Describe();
  int u = 0, v = 0, w = 0;
  MeasureLabels(dc, u, v, w);
  // The agent's buffer may have moved since the last load: the series always
  // reads the current one, `reload` or not.
  (void)reload;
  int n = 0;
  const auto* ticks = static_cast<const TICKREC*>(GetDataAgentSeries(TrendAgentTicks, n));
  Ticks.SetTicks(ticks, n, s);
  TicksFrom.reset();
  if (const CDataAgent* agent = DataAgentAt(TrendAgentTicks)) TicksFrom = agent->instrument;
  Ticks.SetRect(ChartRect, u, v, kTitleStrip, kTimeAxis);
  Ticks.Layout(s);

  HBRUSH background = CreateSolidBrush(Theme(0));
  FillRect(dc, &ChartRect, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  HPEN thin = CreateThemePen(1, 11);
  HPEN wide = CreateThemePen(2, 11);
  HFONT f6 = ThemeFont(kFont06);
  HFONT f7 = ThemeFont(kFont07);
  HFONT f16 = ThemeFont(kFont16);
  HFONT f16n = ThemeFont(kFont16, true);
  // The first objects selected are kept so that the pens made here are out of the device context
  // when they are deleted.
  HGDIOBJ oldPen = SelectObject(dc, thin);
  HGDIOBJ oldFont = SelectObject(dc, f6);
  const DWORD unit = PriceUnit(s.divisor, s.decimals);
  char format[16];
  // Builds the format from the series' decimals: 2 gives "%6.2f".
  std::snprintf(format, sizeof format, "%%6.%uf", static_cast<unsigned>(Ticks.decimals));
  SetTextColor(dc, Theme(20));
  for (int r = 0; r < Ticks.priceRowCount; ++r) {
    const PriceRow& row = Ticks.priceRows[r];
    // The last row closes the grid: a wide line over the full chart width, without a label.
    if (r == Ticks.priceRowCount - 1) {
      SelectObject(dc, wide);
      DrawLine(dc, ChartRect.left, row.start.y, ChartRect.right, row.end.y);
      SelectObject(dc, thin);
      continue;
    }
    DrawLine(dc, row.start.x, row.start.y, row.end.x, row.end.y);
    if (row.kind == kRowAbove) SetTextColor(dc, Theme(20));
    if (row.kind == kRowReference) {
      // A second line one pixel higher makes the reference row stand out as a double line.
      DrawLine(dc, row.start.x, row.start.y - 1, row.end.x, row.end.y - 1);
      SetTextColor(dc, Theme(19));
    }
    if (row.kind == kRowBelow) SetTextColor(dc, Theme(18));
    if (!row.shown) continue;
    char text[32];
    if (Ticks.divisor) {
      // The cast keeps the product and the quotient in floating point: with unit 1 and divisor
      // 100, a value of 12345 prints as 123.45.
      std::snprintf(text, sizeof text, format, static_cast<double>(unit) * row.value / Ticks.divisor);
      TextRight(dc, row.start.x - 1, row.start.y - 5, text);
    }
    // MeasureLabels leaves 2 here when the chart is too narrow for a percent scale.
    if (percentWidth_ > 2) {
      std::snprintf(text, sizeof text, "%+-.2f%%", row.percent);
      TextAt(dc, row.end.x + 2, row.end.y - 5, text);
    }
  }
  const RECT plot = Ticks.PlotRect();
  DrawLine(dc, plot.left, ChartRect.top + 2 * kTitleStrip, plot.left, plot.bottom);
  DrawLine(dc, plot.right, ChartRect.top + 2 * kTitleStrip, plot.right, plot.bottom);
  if (Panel1->Visible()) {
    const int x = Panel1->Align() == alLeft ? ChartRect.left : ChartRect.right - 1;
    DrawLine(dc, x, ChartRect.top, x, ChartRect.bottom);
  }
  DrawLine(dc, Ticks.topLine.x1, Ticks.topLine.y1, Ticks.topLine.x2, Ticks.topLine.y2);
  SelectObject(dc, wide);
  DrawLine(dc, Ticks.bottomLine.x1, Ticks.bottomLine.y1, Ticks.bottomLine.x2, Ticks.bottomLine.y2);
  SelectObject(dc, thin);

  if (Ticks.averageShown && !Ticks.averages.empty()) {
    std::vector<POINT> average;
    for (const AveragePoint& p : Ticks.averages) average.push_back({p.x, p.y});
    DrawCurve(dc, average, Theme(44), false);
  }
  DrawCurve(dc, Ticks.points, Theme(43), false);
  // Time labels on the ten-minute marks the price line passes.
  SelectObject(dc, f7);
  SetTextColor(dc, Theme(29));
  const int labelWidth = TextWidth(dc, "00:00");
  const int labelY = Ticks.VolumePlotRect().bottom + 1;
  // Starting at -10 lets the first label sit near the left edge: with labels 25 pixels wide, a
  // point at x 16 or more qualifies.
  int lastX = -10;
  int lastMinute = -1;
  const int first = Ticks.FirstShown();
  for (size_t i = 1; i < Ticks.points.size(); ++i) {
    // Point i stands for the tick i places after the first shown one, so the time is read at that
    // offset; the test below stops at the end of the buffer.
    const int index = first + static_cast<int>(i);
    if (!Ticks.ticks || index >= Ticks.count) break;
    const PACKTIME t = Ticks.ticks[index].time;
    int hour = static_cast<int>(PackHour(t));
    const int minute = static_cast<int>(PackMinute(t));
    ShiftHourForZone(gTimeZones, s.instrument.market, s.cls, hour);
    // Many ticks share a minute, so the last labelled minute is remembered and only the first tick
    // that fits gets a label; the distance test keeps labels from overlapping.
    if (minute % 10 != 0 || minute == lastMinute || Ticks.points[i].x - lastX <= labelWidth) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", hour % 100, minute);
    TextAt(dc, Ticks.points[i].x, labelY, text);
    lastX = Ticks.points[i].x;
    lastMinute = minute;
  }
  // A ratio above 0.9 leaves out the volume grid, the bars, the open interest and their caption.
  const bool volumeShown = Ticks.ratio <= 0.9f;
  if (volumeShown) {
    SetTextColor(dc, Theme(12));
    SelectObject(dc, f6);
    const bool hundreds = s.marketType == 1 || s.marketType == 4 || s.classFlag;
    for (int r = 0; r < Ticks.volumeRowCount; ++r) {
      const VolumeRow& row = Ticks.volumeRows[r];
      const bool last = r == Ticks.volumeRowCount - 1;
      SelectObject(dc, last ? wide : thin);
      DrawLine(dc, row.start.x, row.start.y, row.end.x, row.end.y);
      if (last || !row.shown) continue;
      char text[32];
      // In the markets chosen above volumes are shown in hundreds: 12300 prints as 123.
      std::snprintf(text, sizeof text, "%-.0f", hundreds ? row.volume * 0.01 : row.volume);
      TextRight(dc, row.start.x - 1, row.start.y - 5, text);
      // Market type 2 has open interest on the right scale instead of percentages, and only on the
      // first rows: with 5 rows, rows 0 to 2.
      if (s.marketType == 2 && r <= Ticks.volumeRowCount / 2) {
        std::snprintf(text, sizeof text, "%-.0f", row.openInterest);
        TextAt(dc, row.end.x + 2, row.end.y - 5, text);
      } else if (s.marketType != 2) {
        std::snprintf(text, sizeof text, "%+-d%%", static_cast<int>(row.percent));
        TextAt(dc, row.end.x + 2, row.end.y - 5, text);
      }
    }
    SelectObject(dc, thin);
    int spanTop = 0, spanBottom = 0;
    Ticks.VolumeAxisSpan(spanTop, spanBottom);
    HPEN barPen = CreateThemePen(1, 32);
    SelectObject(dc, barPen);
    // Bars stand two pixels above the bottom of the span; y grows downward, so a bar whose top is
    // not above this base has no height and is skipped.
    const int base = spanBottom - 2;
    for (const BarPoint& bar : Ticks.bars)
      if (bar.top < base) DrawLine(dc, bar.x, base, bar.x, bar.top);
    // The bar pen must leave the device context before it is deleted.
    SelectObject(dc, thin);
    DeleteObject(barPen);
    DrawCurve(dc, Ticks.openInterest, Theme(50), false);
  }
  const STKNAME* name = GetInstrument(Attr.instrument);
  // TitleDrawn names an instrument only when its title is really drawn; a failed lookup leaves it
  // empty.
  TitleDrawn.reset();
  if (name) TitleDrawn = Attr.instrument;
  if (name) {
    char title[64];
    std::snprintf(title, sizeof title, "%s(%s)", name->name, name->code);
    SelectObject(dc, f16);
    SetTextColor(dc, Theme(29));
    TextAt(dc, Ticks.dateAt.x, Ticks.dateAt.y, title);
  }
  SelectObject(dc, f16n);
  SetTextColor(dc, Theme(12));
  TextAt(dc, Ticks.priceCaptionAt.x, Ticks.priceCaptionAt.y, "闪电走势图");
  if (volumeShown) TextAt(dc, Ticks.volumeCaptionAt.x, Ticks.volumeCaptionAt.y, "成交/持仓量");
  // Only the pens are deleted after this; the fonts from ThemeFont are not freed here.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(wide)}) DeleteObject(o);
  // The header comes last because it clears its band from x 103 rightward, covering whatever was
  // drawn there before.
  DrawQuoteHeader(dc, 103);
}
