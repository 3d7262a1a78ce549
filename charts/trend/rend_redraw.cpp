// TRendForm's redraw dispatcher: the side view, the tick chart or the minute
// trend, then the copy to the window and the pointer's labels; and the load
// progress with the side panels' titles.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/theme.h"

// Attr.viewFlags decides what is refreshed: the two side grids return early, while the tick chart
// and the trend are drawn into offscreen_ and then copied to the window. frame_ remembers which
// trend layout the bitmap holds, so that a live redraw can repaint strips alone; the tick chart
// and the progress bar clear frame_.valid, which makes the next live trend redraw a whole one. The
// pointer's labels go on the window after the copy, so a whole repaint also resets the record of
// what was shown there.
void TRendForm::Redraw(bool reload, bool live) {
  const SeriesInstrument s = Describe();
  const bool ticksAllowed = !s.classFlag;
  const DWORD flags = Attr.viewFlags;
  if ((flags & kTrendModeReport) && ticksAllowed) {
    Panel3->SetVisible(false);
    Panel2->SetVisible(true);
    int n = 0;
    GetDataAgentSeries(TrendAgentTicks, n);
    if (DrawGrid1->RowCount() < n + 1) {
      // Whether the newest row was selected must be read before the grid grows. With 6 ticks in 7
      // rows and row 6 selected, a seventh tick gives 8 rows and selects row 7; a selection on row
      // 3 is left alone.
      const bool followed = DrawGrid1->Row() == DrawGrid1->RowCount() - 1;
      DrawGrid1->SetRowCount(n + 1);
      if (followed) DrawGrid1->SetRow(n);
    } else if (DrawGrid1->RowCount() > std::max(n + 1, 2)) {
      // The series started again (a new trading day, a reload): the report
      // drops the rows of ticks that are gone and follows the newest again.
      DrawGrid1->SetRowCount(std::max(n + 1, 2));
      DrawGrid1->SetRow(DrawGrid1->RowCount() - 1);
    }
    Panel5->SetColor(static_cast<TColor>(gColorTable[33]));
    Panel5->Font()->SetColor(static_cast<TColor>(gColorTable[21]));
    SetDetailTitle(100);
    DrawGrid1->Invalidate();
    return;
  }
  if ((flags & kTrendModeDistribution) && ticksAllowed) {
    Panel2->SetVisible(false);
    Panel3->SetVisible(true);
    Panel4->SetColor(static_cast<TColor>(gColorTable[33]));
    Panel4->Font()->SetColor(static_cast<TColor>(gColorTable[21]));
    SetDistributionTitle(100);
    LayoutDistribution();
    DrawGrid2->Invalidate();
    return;
  }
  // While SplitMoved is set, bitmap and window stay as they are; the side grids above are still
  // refreshed.
  if (!offscreen_ || SplitMoved) return;
  if (flags && !ticksAllowed) return;
  HDC window = GetDC(Handle());
  HDC dc = CreateCompatibleDC(window);
  ReleaseDC(Handle(), window);
  HGDIOBJ old = SelectObject(dc, offscreen_);
  bool partial = false;
  if (flags) {
    Panel2->SetVisible(false);
    Panel3->SetVisible(false);
    DrawTickChart(dc, reload);
    // The bitmap now holds ticks, so a later live trend redraw must not patch strips into it.
    frame_.valid = false;
  } else {
    int count = 0;
    const auto* records = static_cast<const TRADEREC*>(GetDataAgentSeries(TrendAgentMinutes, count));
    if (TrendAgentMinutes >= 0) Trend.EnsureToday(records, count, s);
    if (const CDataAgent* agent = DataAgentAt(TrendAgentMinutes)) TodayFrom = agent->instrument;
    Panel2->SetVisible(false);
    Panel3->SetVisible(false);
    LayoutTrend(dc);
    // LayoutTrend has to run first, because the comparison in DrawLiveAreas needs the new
    // positions. A true result means the strips are already on the window, and the whole copy
    // below is skipped.
    partial = live && DrawLiveAreas(dc);
    if (!partial) {
      DrawTrend(dc);
      CaptureFrame();
    }
  }
  if (!partial) {
    DrawLoadProgress(dc);
    // The bar lies over the drawing: the next live quote repaints whole.
    if (LoadPercent != 100) frame_.valid = false;
  }
  // A bitmap can be selected into only one DC at a time, so offscreen_ is released here before
  // CopyChartToWindow selects it into its own.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!partial) {
    // The whole copy wipes the cross-hair and labels off the window, so their remembered places
    // are forgotten first. A nonzero LastDrawn would also keep DrawLiveAreas from its strips.
    LastDrawn = {0, 0};
    LinesShown = false;
    labelsShown_[0] = labelsShown_[1] = RECT{};
    CopyChartToWindow();
  }
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  POINT at{};
  GetCursorPos(&at);
  ::ScreenToClient(Handle(), &at);
  if (!MouseTracked && !CrossHairOn) return;
  // The cross-hair follows the pointer as a move would; a pointer that is no
  // longer over the chart has its leave come, which takes the cross-hair and
  // the data window's values away again.
  TrackPointer();
  TrackAt(at.x, at.y);
}

// Panel1 is coded as 0 hidden, 1 shown and 2 shown at the left, so a moved panel differs from a
// hidden one when two frames are compared.
void TRendForm::CaptureFrame() {
  const TrendFrameState state{ChartRect, percentWidth_, Attr.instrument.Packed(), Attr.displayOptions,
                              Panel1->Visible() ? (Panel1->Align() == alLeft ? 2 : 1) : 0, LoadPercent};
  CaptureTrendFrame(Trend, state, frame_);
}

// Compares the frame last drawn with the one just laid out and repaints the areas that differ, in
// the bitmap and on the window. False tells Redraw to draw everything.
bool TRendForm::DrawLiveAreas(HDC dc) {
  // The cross-hair and its labels over the chart: repainted whole.
  if (!frame_.valid || LoadPercent != 100 || LastDrawn.x != 0 || LastDrawn.y != 0) return false;
  TrendFrame before = std::move(frame_);
  CaptureFrame();
  const RECT header = Panel1->Visible() || Trend.Days().empty() ? RECT{} : HeaderBand();
  std::vector<RECT> areas;
  if (!TrendLiveAreas(before, frame_, ChartRect, header, areas)) {
    // frame_ already describes the new layout while the bitmap still shows the old one, so it may
    // not count as valid until Redraw has drawn and captured again.
    frame_.valid = false;
    return false;
  }
  for (const RECT& area : areas) DrawTrend(dc, &area);
  // The bitmap is up to date even without a window, so this still counts as done.
  if (!HandleAllocated()) return true;
  HDC window = GetDC(Handle());
  for (const RECT& area : areas) CopyStrip(window, dc, area);
  ReleaseDC(Handle(), window);
  return true;
}

void TRendForm::CopyChartToWindow() {
  if (!offscreen_ || !HandleAllocated()) return;
  HDC window = GetDC(Handle());
  HDC memory = CreateCompatibleDC(window);
  HGDIOBJ old = SelectObject(memory, offscreen_);
  BitBlt(window, ChartRect.left, ChartRect.top, ChartRect.right - ChartRect.left, ChartRect.bottom - ChartRect.top,
         memory, ChartRect.left, ChartRect.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ShowLabels(window);
  ReleaseDC(Handle(), window);
}

void TRendForm::SetLoadProgress(unsigned percent) {
  if (percent == LoadPercent) return;
  LoadPercent = percent;
  // At 100 nothing is drawn here: the bar stays until the next redraw, which is whole because
  // frame_ was invalidated while the bar was shown.
  if (percent != 100 && offscreen_) {
    frame_.valid = false;
    HDC window = GetDC(Handle());
    HDC dc = CreateCompatibleDC(window);
    ReleaseDC(Handle(), window);
    HGDIOBJ old = SelectObject(dc, offscreen_);
    DrawLoadProgress(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    CopyChartToWindow();
  }
  if (Panel2->Visible()) SetDetailTitle(percent);
  if (Panel3->Visible()) SetDistributionTitle(percent);
}

namespace {
void SetPanelTitle(TPanel* panel, const char* format, unsigned percent, STKPTR instrument,
                   std::optional<STKPTR>& drawn) {
  const STKNAME* name = GetInstrument(instrument);
  if (!name) return;
  // The instrument is recorded only with a finished title; during loading it is empty, so
  // StateWhatItShows states no title. An instrument without a name record leaves both caption and
  // record untouched.
  if (percent == 100) drawn = instrument;
  else drawn.reset();
  char text[96];
  if (percent == 100)
    std::snprintf(text, sizeof text, format, name->name, name->code);
  else
    std::snprintf(text, sizeof text, " 正在读取数据: %u%%", percent);
  panel->SetCaption(text);
}
}  // namespace

void TRendForm::SetDetailTitle(unsigned percent) {
  SetPanelTitle(Panel5, " 成交明细－%s(%s)", percent, Attr.instrument, SideTitleDrawn);
}

void TRendForm::SetDistributionTitle(unsigned percent) {
  SetPanelTitle(Panel4, " 价量分布－%s(%s)", percent, Attr.instrument, SideTitleDrawn);
}

void TRendForm::LayoutDistribution() {
  const SeriesInstrument s = Describe();
  int n = 0;
  const auto* ticks = static_cast<const TICKREC*>(GetDataAgentSeries(TrendAgentTicks, n));
  // Remembers whose ticks the distribution was built from, which can differ from the instrument in
  // the title; it stays empty without an agent.
  DistributionFrom.reset();
  if (const CDataAgent* agent = DataAgentAt(TrendAgentTicks)) DistributionFrom = agent->instrument;
  // Loading no ticks leaves no levels, so the grid shrinks to its header.
  if (s.marketType == 4) {
    Distribution->LoadTicks(nullptr, 0, s);
  } else {
    Distribution->LoadTicks(ticks, n, s);
  }
  Distribution->Build(s);
  const int width = ChartRect.right - ChartRect.left;
  int outer = 50;
  int middle = width - 2 * outer - 20;
  // Narrow charts give 30 pixels of each outer column to the middle one, keeping the sum. At width
  // 190 the columns 50, 70, 50 become 20, 130, 20.
  if (middle <= 80) {
    outer -= 30;
    middle += 60;
  }
  DrawGrid2->SetColCount(3);
  DrawGrid2->SetColWidths(0, outer);
  DrawGrid2->SetColWidths(1, std::max(middle, 1));
  DrawGrid2->SetColWidths(2, outer);
  const int levels = static_cast<int>(Distribution->levels.size());
  // Type 2 adds the header, a blank row and eight trade natures: 4 levels give 14 rows, with the
  // natures in rows 6 to 13. DrawDistributionCell relies on this layout.
  const int rows = levels + (s.marketType == 2 ? 10 : 1);
  DrawGrid2->SetRowCount(rows);
  // A header standing alone is not fixed, so the grid keeps one ordinary row.
  DrawGrid2->SetFixedRows(rows > 1 ? 1 : 0);
  if (s.marketType == 2) DrawGrid2->SetRow(rows - 1);
}
