// The render pass: everything of the chart that does not follow the mouse,
// drawn into the off-screen bitmap.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/containers/bar_search.h"
#include "formula/language/indicator.h"
#include "formula/paint/pane_view.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "techchart/kline/rules/input_rules.h"
#include "techchart/kline/form/tech_form.h"

namespace {

// Theme table rows count from zero here, while the names beside them count from one: row 13 is
// COLOR14 and row 15 is FONT16.
constexpr int kColorBackground = 0;  // COLOR01
constexpr int kColorFrame = 13;      // COLOR14
constexpr int kColorMarker = 19;     // COLOR20
constexpr int kColorText = 29;       // COLOR30
constexpr int kFontTitle = 15;       // FONT16
constexpr int kFontLabels = 6;       // FONT07
// Least distance in pixels between labelled slots. PaintTimeLabels asks for more than this, so 71
// pixels is the first distance that passes.
constexpr int kLabelMinSpacing = 70;

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

int TextWidth(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

// Writes straight into the bitmap's bytes, blue first, without going through GDI. A point is
// dropped when its offset is negative or the last of its three bytes would lie past the image.
void SetPixelIn(EDibBitmap& dib, int x, int y, COLORREF color) {
  const int offset = dib.PixelOffset(x, y);
  if (offset < 0 || offset + 2 >= dib.GetImageSize()) return;
  BYTE* p = dib.GetBits() + offset;
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
}

// A missing index and one with no bars calculated yet count alike: neither has a range to measure.
bool HasValues(const CZtIndex* index) { return index && index->calculatedBars > 0; }

}  // namespace

// The caller owns the font and must delete it, unlike one from SharedChartFont. A row outside the
// table is clamped to the nearest one, and only a bold field of exactly 1 gives bold.
HFONT CreateChartFont(int entry) {
  const FONTREC& font = gFontTable[std::clamp(entry, 0, kThemeFonts - 1)];
  return CreateFontA(font.height, 0, 0, 0, font.bold == 1 ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
}

// The cache owns the returned font: callers select it but must not delete it. The handle is good
// only until its row changes and the row is asked for again.
HFONT SharedChartFont(int entry) {
  // Made once per font-table row and kept while the row stays the same:
  // every pass draws with the same few fonts, and making one resolves its
  // face anew each time.
  static HFONT fonts[kThemeFonts] = {};
  // A copy of the row each font was made from. Any differing byte in the table row makes the next
  // call build the font anew, so a theme change needs no explicit reset.
  static FONTREC made[kThemeFonts] = {};
  const int e = std::clamp(entry, 0, kThemeFonts - 1);
  const FONTREC& font = gFontTable[e];
  if (fonts[e] && std::memcmp(&made[e], &font, sizeof font) == 0) return fonts[e];
  // GDI does not delete a font that is still selected into a device context, so painters have to
  // put the former font back when they are done.
  if (fonts[e]) DeleteObject(fonts[e]);
  fonts[e] = CreateChartFont(e);
  made[e] = font;
  return fonts[e];
}

COLORREF ChartColor(int entry) { return gColorTable[std::clamp(entry, 0, kThemeColors - 1)]; }

// Painting (through PaneView) and reading a value back (ValueAtY) both take their geometry from
// here, so a change moves both together.
RECT TTechForm::PlotRect(int pane) const {
  const AxisOffsets a = Axis();
  const RECT& r = paneRect[pane];
  return RECT{r.left + a.left, r.top, r.right - a.right, r.bottom - kPlotBottomGap};
}

// A nonzero right offset means the scale stands on the right. With a width of 0 the rectangle is
// empty on either side.
RECT TTechForm::AxisRect(int pane) const {
  const AxisOffsets a = Axis();
  const RECT& r = paneRect[pane];
  if (a.right) return RECT{r.right - a.width, r.top, r.right, r.bottom - kPlotBottomGap};
  return RECT{r.left, r.top, r.left + a.width, r.bottom - kPlotBottomGap};
}

// The main pane follows the menu item alone; the panes below it turn over only when
// ReverseSubSetting agrees as well.
bool TTechForm::PaneReversed(int pane) const {
  const bool reversed = N37 && N37->Checked();
  return pane == 0 ? reversed : reversed && ReverseSubSetting();
}

// The slots are positions on the chart's time axis, while the bars may come from another series,
// such as an overlay's, with its own count. An index therefore gets both, and must not take a slot
// number for a bar number. Callers set paintFrom themselves.
IndexPaneView TTechForm::PaneView(int pane, const BARDATA* series, int seriesCount) const {
  const SlotWindow w = Window();
  IndexPaneView view;
  view.pane = PlotRect(pane);
  view.firstVisible = w.First();
  view.visibleCount = w.SlotCount();
  view.chartTimes = timeAxis;
  view.chartBarCount = static_cast<int>(timeCount);
  view.bars = series;
  view.barCount = seriesCount;
  view.barWidth = w.width;
  view.gap = w.gap;
  return view;
}

// A pane's title strip belongs to no pane here, so a point on it gives -1, as does one outside
// them all.
int TTechForm::PaneAtY(int y) const {
  for (int p = 0; p < paneCount; ++p)
    if (paneRect[p].top + kTitleStrip <= y && y < paneRect[p].bottom) return p;
  return -1;
}

// Tests the area of all panes together, title strips included, so a point can be in the plot while
// PaneAtY gives -1. The right and bottom edges are outside.
bool TTechForm::IsInPlot(int x, int y) const {
  const AxisOffsets a = Axis();
  return chartRect.left + a.left <= x && x < chartRect.right - a.right && chartRect.top + kHeaderBand <= y &&
         y < chartRect.bottom - kTimeBand;
}

// Works from the range stored by the last paint, so the answer fits the picture on screen even if
// the data has changed since.
double TTechForm::ValueAtY(int pane, int y) const {
  return ValueAtPaneY(PlotRect(pane), paneRange[pane][0], paneRange[pane][1], PaneReversed(pane), y);
}

// Clears what was known of the last picture, paints the body, then the parts laid over it. liveKey
// is filled only at the very end, so it stays empty after each early return.
void TTechForm::RenderChart() {
  liveKey.clear();
  // The slots are laid out afresh: the keys' slot no longer speaks for the
  // pointer's point (the keys that move the cursor mark it again after).
  keyCursorPt = POINT{-1, -1};
  keyCursorSlot = -1;
  if (DrawGrid1 && DrawGrid1->Visible()) {
    // The bar table stands in for the chart: it only follows the bars.
    const int rows = static_cast<int>(barCount) + 1;
    // The table only grows here, and only then does the selection jump to the last row: 100 bars
    // make 101 rows and select row 100. Otherwise the user's row is left alone.
    if (rows > DrawGrid1->RowCount()) {
      DrawGrid1->SetRowCount(rows);
      DrawGrid1->SetRow(rows - 1);
    }
    DrawGrid1->Invalidate();
    if (Panel1 && Panel1->Visible()) Panel1->Invalidate();
    return;
  }
  HDC dc = chartDib.GetDC();
  if (!dc || !chartDib.GetBits()) return;
  HBRUSH background = CreateSolidBrush(ChartColor(kColorBackground));
  FillRect(dc, &chartRect, background);
  DeleteObject(background);
  // Forgotten before the instrument is looked up: if the lookup fails, the bitmap holds bare
  // background and StateWhatItShows must not report the old title.
  ForgetTitleLines();
  titleDrawn.reset();
  if (!GetInstrument(Attr.instrument)) return;
  PaintBody(chartDib, -1);
  paintedSlots = timeCount > 0 ? Window().VisibleCount() : 0;
  FinishRender();
  LiveFrameKey(liveKey);
  // What lies under a resting mouse may have moved (a zoom, a scroll, another
  // period): a tip shown names what lies there now, or goes.
  if (tipPoint.x != -1 || tipPoint.y != -1) ShowHoverTip(tipPoint.x, tipPoint.y);
}

// Lays the quote strip, pane titles and split guide over the finished body. cursorBar is worked
// out first from the pointer's place, and is -1 when the cross-hair is off, there are no slots or
// the pointer is outside the plot.
void TTechForm::FinishRender() {
  HDC dc = chartDib.GetDC();
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, ChartColor(kColorText));
  cursorBar = -1;
  if (crossOn && timeCount > 0 && IsInPlot(mousePt.x, mousePt.y)) cursorBar = Window().SlotAtX(mousePt.x);
  DrawQuoteStrip(dc);
  DrawPaneTitles(dc, false);
  DrawSplitGuide(dc);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  UpdateLineContexts();
}

// Needs an instrument that GetInstrument finds, because the title uses its name directly;
// RenderChart returns before this call when there is none. Later steps cover earlier ones: frame
// and title, drawings, markers and time labels, then the main pane and the panes below.
void TTechForm::PaintBody(EDibBitmap& dib, int paintFrom) {
  HDC dc = dib.GetDC();
  const STKNAME* name = GetInstrument(Attr.instrument);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HPEN pen = CreatePen(PS_SOLID, 1, ChartColor(kColorFrame));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const bool panel = Panel1 && Panel1->Visible();
  const bool panelLeft = panel && Panel1->Align() == alLeft;
  const AxisOffsets axis = Axis();
  if (panelLeft) Line(dc, chartRect.left, chartRect.top, chartRect.left, chartRect.bottom);
  Line(dc, chartRect.left, chartRect.top + kHeaderBand, chartRect.right, chartRect.top + kHeaderBand);
  Line(dc, chartRect.left, chartRect.bottom - kTimeBand, chartRect.right, chartRect.bottom - kTimeBand);
  if (axis.width) {
    const int x = axis.right ? chartRect.right - axisWidth : chartRect.left + axisWidth;
    Line(dc, x, chartRect.top + kHeaderBand, x, chartRect.bottom);
  }
  if (panel && !panelLeft) Line(dc, chartRect.right - 1, chartRect.top, chartRect.right - 1, chartRect.bottom);
  for (int p = 0; p + 1 < paneCount; ++p) Line(dc, chartRect.left, paneRect[p].bottom, chartRect.right, paneRect[p].bottom);
  // The old pen goes back first, since GDI will not delete one that is still selected.
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  char period[32];
  PeriodName(Attr.period, Attr.periodN, period, sizeof period);
  char title[160];
  if (ForwardAdjusted() || BackwardAdjusted())
    std::snprintf(title, sizeof title, "%s(%s)<%s %s>", name->name, name->code, period,
                  ForwardAdjusted() ? "前复权" : "后复权");
  else
    std::snprintf(title, sizeof title, "%s(%s)<%s>", name->name, name->code, period);
  HFONT titleFont = SharedChartFont(kFontTitle);
  HGDIOBJ oldFont = SelectObject(dc, titleFont);
  const COLORREF oldColor = SetTextColor(dc, ChartColor(kColorText));
  TextOutA(dc, chartRect.left + 2, 3, title, static_cast<int>(std::strlen(title)));
  // Recorded as the title is drawn, so StateWhatItShows reports what the bitmap says even if Attr
  // changes before the next pass.
  titleDrawn = Attr.instrument;
  {
    int kind = 0;
    DWORD value = 0;
    CycleToAgentKind(Attr.period, Attr.periodN, kind, value);
    titlePeriodDrawn = StatePeriod(kind, value);
  }
  HFONT labelFont = SharedChartFont(kFontLabels);
  SelectObject(dc, labelFont);
  const int periodWidth = TextWidth(dc, period);
  // The period sits in the axis column of the time band, 4 pixels from the column's inner edge.
  // With a left axis 60 wide and text 20 wide it starts 36 pixels from the chart's edge.
  const int periodX = axis.right ? chartRect.right - axis.width + 4 : chartRect.left + axis.width - periodWidth - 4;
  TextOutA(dc, periodX, chartRect.bottom - kTimeBand + 2, period, static_cast<int>(std::strlen(period)));

  const SlotWindow w = Window();
  if (timeCount > 0) {
    const int f = w.First();
    for (int p = 0; p < paneCount; ++p) {
      CZtIndex* index = paneIndex[p];
      // The main pane's drawings are painted even when its index has no values, but not in spread
      // mode; the lower panes need values.
      if (!index || (p == 0 && InSpread()) || (p > 0 && !HasValues(index))) continue;
      IndexPaneView view = PaneView(p, bars, static_cast<int>(barCount));
      // Drawings may use the gap below the plot too, so the view is stretched to the pane's full
      // height.
      view.pane.bottom = paneRect[p].bottom;
      view.paintFrom = paintFrom;
      if (view.visibleCount > 0 && f < static_cast<int>(timeCount)) index->PaintDrawings(dc, view, p > 0 || !overlays);
    }
    PaintMarkers(dib, w);
    PaintTimeLabels(dc, w);
    // Smoothing is left out while the chart is dragged and when it is printed.
    const bool antialias = !dragging && !(RenderFlags & kRenderPrinting);
    PaintPane0(dib, w, antialias, paintFrom);
    for (int p = 1; p < paneCount; ++p) {
      CZtIndex* index = paneIndex[p];
      IndexPaneView view = PaneView(p, bars, static_cast<int>(barCount));
      view.paintFrom = paintFrom;
      double minimum = 0, maximum = 0;
      // The measured range is stored before the scale and index are painted with it, so ValueAtY
      // agrees with the picture. A pane with nothing to measure gets the placeholder range instead
      // of keeping an old one.
      if (HasValues(index) && view.visibleCount > 0 &&
          index->GetValueRange(view, minimum, maximum, PaneReversed(p), true)) {
        paneRange[p][0] = minimum;
        paneRange[p][1] = maximum;
        index->PaintScale(&dib, view.pane, AxisRect(p), minimum, maximum, 0, 0, !axis.right, PaneReversed(p));
        index->Paint(&dib, view, minimum, maximum, PaneReversed(p), true, antialias);
      } else {
        paneRange[p][0] = kEmptyRangeMin;
        paneRange[p][1] = kEmptyRangeMax;
      }
    }
  }
  // The label font belongs to the cache, which may delete it when the theme changes, so it must
  // not stay selected here.
  SelectObject(dc, oldFont);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

// Settles one value range before anything is painted, because the main series and the overlays
// that are not relative share a scale. Relative overlays keep a range of their own. In spread mode
// the bars come from the first overlay's agent and only the main index is painted.
void TTechForm::PaintPane0(EDibBitmap& dib, const SlotWindow& w, bool antialias, int paintFrom) {
  CZtIndex* main = paneIndex[0];
  if (!main) return;
  const AxisOffsets axis = Axis();
  const bool reversed = PaneReversed(0);
  const RECT plot = PlotRect(0);
  const int plotHeight = plot.bottom - plot.top;
  const STKNAME* name = GetInstrument(Attr.instrument);
  // A missing instrument or a divisor of 0 becomes 1, so the division below always has a usable
  // divisor.
  const double divisor = name && name->priceDivisor ? name->priceDivisor : 1;
  double minimum = 0, maximum = 0;
  const BARDATA* series = bars;
  int seriesCount = static_cast<int>(barCount);
  if (InSpread()) {
    int count = 0;
    series = static_cast<const BARDATA*>(GetDataAgentSeries(overlays->agent, count));
    seriesCount = series ? count : 0;
  }
  IndexPaneView view = PaneView(0, series, seriesCount);
  view.paintFrom = paintFrom;
  bool valid = view.visibleCount > 0 && main->GetValueRange(view, minimum, maximum, reversed, !overlays && !InSpread());
  if (!InSpread()) {
    for (COverlappedStock* o = overlays; o; o = o->next) {
      int count = 0;
      const auto* own = static_cast<const BARDATA*>(GetDataAgentSeries(o->agent, count));
      double lo = 0, hi = 0;
      const bool found = HasValues(o->index) &&
                         o->index->GetValueRange(PaneView(0, own, own ? count : 0), lo, hi, reversed, false);
      if (found && o->relative) {
        WidenMainRange(lo, hi, plotHeight, reversed);
        o->minimum = lo;
        o->maximum = hi;
      } else if (found) {
        // Main at 10 to 12 with an overlay at 9 to 11 gives 9 to 12. While nothing is valid the
        // overlay's limits are taken as they are, since the initial 0 would otherwise remain the
        // minimum. valid is set only after both limits are.
        if (!valid || lo < minimum) minimum = lo;
        if (!valid || hi > maximum) maximum = hi;
        valid = true;
      } else if (o->relative) {
        o->minimum = kEmptyRangeMin;
        o->maximum = kEmptyRangeMax;
      }
    }
  }
  if (valid) {
    WidenMainRange(minimum, maximum, plotHeight, reversed);
  } else {
    minimum = kEmptyRangeMin;
    maximum = kEmptyRangeMax;
  }
  // A second pass is needed: a later overlay can still widen the shared range, so no overlay can
  // take it before the first loop ends and the margins are added.
  for (COverlappedStock* o = overlays; o && !InSpread(); o = o->next)
    if (!o->relative) {
      o->minimum = minimum;
      o->maximum = maximum;
    }
  paneRange[0][0] = minimum;
  paneRange[0][1] = maximum;

  double base = 0;
  const bool percent = P1 && P1->Checked();
  // The percent scale counts from the first visible slot that has a bar in the series: an open of
  // 1250 with divisor 100 gives a base of 12.5. Spread mode takes the index's first variable at
  // that bar instead. If no slot has a bar, or that value is not calculated, the base stays at the
  // range's minimum.
  if (percent) {
    base = minimum;
    const int f = w.First();
    for (int i = f; i < static_cast<int>(timeCount) && i < f + w.SlotCount(); ++i) {
      const int b = FindBarByTime(series, seriesCount, timeAxis[i]);
      if (b < 0) continue;
      if (!InSpread()) {
        base = series[b].open / divisor;
      } else if (static_cast<DWORD>(b) < main->calculatedBars && main->GetVariable(0)) {
        base = main->GetVariable(0)->GetValue(static_cast<DWORD>(b));
      }
      break;
    }
  }
  pane0Base = base;
  // The range and base are stored before this return, so they are up to date even when no slot
  // fits.
  if (view.visibleCount <= 0) return;
  main->PaintScale(&dib, view.pane, AxisRect(0), minimum, maximum, base, percent ? 1 : 0, !axis.right, reversed);
  if (InSpread()) {
    main->Paint(&dib, view, minimum, maximum, reversed, false, antialias);
    return;
  }
  for (COverlappedStock* o = overlays; o; o = o->next) {
    if (!HasValues(o->index) || !o->index->name[0]) continue;
    int count = 0;
    const auto* own = static_cast<const BARDATA*>(GetDataAgentSeries(o->agent, count));
    IndexPaneView overlay = PaneView(0, own, own ? count : 0);
    overlay.paintFrom = paintFrom;
    o->index->Paint(&dib, overlay, o->minimum, o->maximum, reversed, false, antialias);
  }
  // Painted last so the main series lies on top of its overlays.
  main->Paint(&dib, view, minimum, maximum, reversed, !overlays, antialias);
}

void TTechForm::PaintMarkers(EDibBitmap& dib, const SlotWindow& w) {
  HDC dc = dib.GetDC();
  if (weights.Count() == 0 && mineCount == 0) return;
  const COLORREF color = ChartColor(kColorMarker);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const bool daily = IsDailyPeriod(Attr.period);
  const int f = w.First();
  const int bottom = paneRect[0].bottom;
  // Column heights by distance from the slot's centre, giving a small peak 7 pixels wide. The
  // centre column fills 6 pixels upward from 3 above the pane's bottom, the outermost just 1.
  static constexpr int kStroke[4] = {6, 5, 3, 1};  // at x, x ± 1, x ± 2, x ± 3
  for (int i = f; i < static_cast<int>(timeCount) && i < f + w.SlotCount(); ++i) {
    PACKTIME start, end;
    // Marks are looked up over the slot's time interval, not at its exact time, so an event dated
    // between two bars can still find a slot.
    MarkerInterval(timeAxis, i, daily, start, end);
    const int x = w.SlotX(i);
    if (HasWeightBetween(weights.Records(), weights.Count(), start, end))
      for (int d = -3; d <= 3; ++d)
        for (int k = 0; k < kStroke[d < 0 ? -d : d]; ++k) SetPixelIn(dib, x + d, bottom - 3 - k, color);
    if (FindInfoMine(DateKey(start), DateKey(end)) != -1) {
      const int t = paneRect[0].top;
      for (int dy = 18; dy <= 22; ++dy)
        for (int dx = -2; dx <= 2; ++dx) SetPixelIn(dib, x + dx, t + dy, color);
      // Eight single pixels ring the 5 by 5 square, at the corners and side middles of a 7 by 7
      // box.
      for (const POINT dot : {POINT{-3, 17}, POINT{0, 17}, POINT{3, 17}, POINT{-3, 20}, POINT{3, 20}, POINT{-3, 23},
                              POINT{0, 23}, POINT{3, 23}})
        SetPixelIn(dib, x + dot.x, t + dot.y, color);
    }
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void TTechForm::PaintTimeLabels(HDC dc, const SlotWindow& w) {
  const STKNAME* name = GetInstrument(Attr.instrument);
  const bool daily = IsDailyPeriod(Attr.period);
  const AxisOffsets axis = Axis();
  // Far enough to the left that the first label passes the spacing test.
  int lastX = -65535, lastWidth = 0;
  unsigned lastMajor = 0, lastKey = 0;
  const int f = w.First();
  const int end = std::min<int>(static_cast<int>(timeCount), f + w.SlotCount());
  for (int i = f + 1; i < end; ++i) {
    // A copy, so that the zone shift below leaves the time axis itself unchanged.
    PACKTIME t = timeAxis[i];
    // A day bar's time is a date alone: shifted, it would name the day before.
    if (name && !daily) ShiftToZoneTime(gTimeZones, name->market, name->cls, t);
    // A label is due when this key changes: by month for day bars (March 2024 is 202403), by day
    // otherwise (5 March is 305).
    const unsigned key = daily ? PackYear(t) * 100 + PackMonth(t) : PackMonth(t) * 100 + PackDay(t);
    const unsigned major = daily ? PackYear(t) : PackMonth(t);
    if (key == lastKey) continue;
    // Noted before the spacing test, so a month or day whose first slot is too close to the last
    // label gets none at all, rather than one at a later slot that would misplace its start.
    lastKey = key;
    const int x = w.SlotX(i);
    if (x - lastX <= std::max(kLabelMinSpacing, lastWidth + 10)) continue;
    char text[16];
    // lastMajor changes only when a label is drawn. Day bars may read 202311, 12, 202401; if
    // January is dropped for space, February carries the year as 202402.
    if (major != lastMajor)
      std::snprintf(text, sizeof text, daily ? "%u%02u" : "%02u%02u", daily ? PackYear(t) : PackMonth(t),
                    daily ? PackMonth(t) : PackDay(t));
    else
      std::snprintf(text, sizeof text, "%02u", daily ? PackMonth(t) : PackDay(t));
    const int width = TextWidth(dc, text);
    const int left = std::max(x - width / 2, chartRect.left + axis.left + 2);
    // A label that would reach the right edge is skipped whole, and the spacing state stays as it
    // was.
    if (left + width >= chartRect.right - axis.right) continue;
    TextOutA(dc, left, chartRect.bottom - kTimeBand + 2, text, static_cast<int>(std::strlen(text)));
    lastMajor = major;
    lastX = x;
    lastWidth = width;
  }
}
