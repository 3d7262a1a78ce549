// A live tick that keeps the window and the panes' ranges redraws only the
// newest slots, the titles and the quote strip: the bitmap and the window it
// leaves equal a full render and refresh, and the older slots' pixels are not
// touched. A tick that moves a range or appends a bar renders whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "marketdata/agents/data_agent.h"
#include "marketdata/custom_messages.h"
#include "techchart/kline/tests/kline_fixture.h"
#include "techchart/kline/tests/tech_lines_fixture.h"

namespace kxtest {
namespace {

// Slots a live tick of one bar may repaint at the narrowest zooms: the
// changed ones and those whose ink reaches them.
constexpr int kFewSlots = 16;
constexpr COLORREF kMark = RGB(1, 2, 3);

std::vector<BYTE> Bits(const EDibBitmap& dib) { return {dib.GetBits(), dib.GetBits() + dib.GetImageSize()}; }

BARDATA* AgentBars(TTechForm* view, int& count) {
  CDataAgent* agent = DataAgentAt(view->barAgent);
  count = agent ? agent->count : 0;
  return agent ? static_cast<BARDATA*>(agent->records) : nullptr;
}

void SaveShot(TTechForm* view, const std::string& name) {
  if (const char* dir = std::getenv("KX_SHOT_DIR")) drive::SaveWindowPng(view->Handle(), (dir + ("/" + name)).c_str());
}

// What the chart shows after `update` against a full render and refresh of
// the same state (both saved under `shots` when given); the count of slots the
// update painted; in olderKept whether a pixel left of its slots stayed.
int ExpectAsFullRender(TTechForm* view, const std::function<void()>& update, const std::string& what,
                       bool* olderKept = nullptr, const char* shots = nullptr) {
  EDibBitmap& dib = view->chartDib;
  const RECT plot = view->PlotRect(0);
  const POINT away{plot.left + 3, (plot.top + plot.bottom) / 2};
  BYTE r = 0, g = 0, b = 0;
  GetDibPixel(&dib, away.x, away.y, r, g, b);
  SetDibPixel(&dib, away.x, away.y, kMark);
  update();
  EXPECT_TRUE(drive::PumpUntilIdle());
  BYTE r2 = 0, g2 = 0, b2 = 0;
  GetDibPixel(&dib, away.x, away.y, r2, g2, b2);
  const bool kept = RGB(r2, g2, b2) == kMark;
  if (olderKept) *olderKept = kept;
  if (kept) SetDibPixel(&dib, away.x, away.y, RGB(r, g, b));
  const int painted = view->paintedSlots;
  const std::vector<BYTE> liveBits = Bits(dib);
  const drive::WindowImage live = drive::GrabWindow(view->Handle());
  if (shots) SaveShot(view, std::string(shots) + "_live.png");
  view->RenderChart();
  view->Refresh(true);
  if (shots) SaveShot(view, std::string(shots) + "_full.png");
  EXPECT_TRUE(liveBits == Bits(dib)) << what << ": the bitmap";
  EXPECT_EQ(FirstDifference(live, drive::GrabWindow(view->Handle())), "") << what << ": the window";
  return painted;
}

void LiveMerge(TTechForm* view) { SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataLiveMerge, view->barAgent); }

class TechLivePaintTest : public TechFormTest {};

TEST_F(TechLivePaintTest, ATickRepaintsItsSlotsAsAFullRenderWould) {
  TTechForm* view = OpenKLine(3);
  ASSERT_NE(view, nullptr);
  struct Step {
    const char* what;
    int closeMove;
    DWORD high;  // 0: kept
    bool newBar;
    bool crossHair;
    bool partial;
  };
  const Step steps[] = {
      {"the close moves inside the range", 7, 0, false, false, true},
      {"it moves back", -7, 0, false, false, true},
      {"with the cross-hair over the newest slots", 5, 0, false, true, true},
      {"a high above the range", 0, 3600, false, false, false},
      {"a new bar", 0, 0, true, false, false},
      {"the new bar's close moves", -4, 0, false, false, true},
  };
  bool shot = false;
  for (const Step& step : steps) {
    if (step.crossHair && !view->crossOn) {
      const RECT plot = view->PlotRect(0);
      const int x = view->Window().SlotX(static_cast<int>(view->timeCount) - 2);
      SendMessageA(view->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, (plot.top + plot.bottom) / 2));
      ASSERT_TRUE(drive::PumpUntilIdle());
      ASSERT_TRUE(view->crossOn);
    }
    int count = 0;
    BARDATA* records = AgentBars(view, count);
    ASSERT_NE(records, nullptr);
    if (step.newBar) {
      ASSERT_LT(count, DataAgentAt(view->barAgent)->capacity);
      records[count] = records[count - 1];
      PACKTIME next = records[count].time;
      do NextDay(next);
      while (DayOfWeek(next) == 0 || DayOfWeek(next) == 6);
      records[count].time = next;
      DataAgentAt(view->barAgent)->count = ++count;
    }
    BARDATA& newest = records[count - 1];
    newest.close = static_cast<DWORD>(static_cast<int>(newest.close) + step.closeMove);
    if (step.high) newest.high = step.high;
    if (!shot && step.partial) {
      // Over a flat window, only what the tick draws shows.
      HDC window = GetDC(view->Handle());
      const RECT all{0, 0, view->ClientWidth(), view->ClientHeight()};
      HBRUSH grey = CreateSolidBrush(RGB(96, 96, 96));
      FillRect(window, &all, grey);
      DeleteObject(grey);
      ReleaseDC(view->Handle(), window);
      LiveMerge(view);
      ASSERT_TRUE(drive::PumpUntilIdle());
      Shot(view, "kline_tick_areas.png");
      view->Refresh(true);
      newest.close = static_cast<DWORD>(static_cast<int>(newest.close) + 1);
    }
    bool olderKept = false;
    const int painted =
        ExpectAsFullRender(view, [&] { LiveMerge(view); }, step.what, &olderKept, shot ? nullptr : "kline_tick");
    shot = shot || step.partial;
    EXPECT_EQ(olderKept, step.partial) << step.what;
    if (step.partial)
      EXPECT_LE(painted, kFewSlots) << step.what;
    else
      EXPECT_EQ(painted, view->VisibleBarCount()) << step.what;
    // The chart tick brings MA and the sub-panes up to date the same way.
    ExpectAsFullRender(view, [&] { view->Notify(8, 0, 3, 0); }, std::string(step.what) + ", chart tick");
  }
}

// Two panes whose ranges a move of the close keeps: the chart tick's update of
// MA and the volume's averages repaints the newest slots only.
TEST_F(TechLivePaintTest, TheChartTickRepaintsTheNewestSlots) {
  TTechForm* view = OpenKLine(2);
  ASSERT_NE(view, nullptr);
  int count = 0;
  BARDATA* records = AgentBars(view, count);
  ASSERT_NE(records, nullptr);
  records[count - 1].close += 6;
  ExpectAsFullRender(view, [&] { LiveMerge(view); }, "the merge");
  bool olderKept = false;
  const int painted = ExpectAsFullRender(view, [&] { view->Notify(8, 0, 3, 0); }, "the chart tick", &olderKept);
  EXPECT_TRUE(olderKept);
  EXPECT_GT(painted, 0);
  EXPECT_LE(painted, kFewSlots);
}

// Scrolled back so that the newest bar is out of view: the tick paints no slot,
// only the titles (they show the newest bar) and the quote strip.
TEST_F(TechLivePaintTest, ATickOutOfViewPaintsNoSlot) {
  TTechForm* view = OpenKLine(3);
  ASSERT_NE(view, nullptr);
  view->SetZoomLevel(kZoomLevels - 1);
  view->firstBar = 0;
  view->RenderChart();
  view->Refresh(true);
  ASSERT_LT(view->VisibleBarCount(), static_cast<int>(view->timeCount));
  int count = 0;
  BARDATA* records = AgentBars(view, count);
  ASSERT_NE(records, nullptr);
  records[count - 1].close += 6;
  bool olderKept = false;
  EXPECT_EQ(ExpectAsFullRender(view, [&] { LiveMerge(view); }, "out of view", &olderKept), 0);
  EXPECT_TRUE(olderKept);
}

// A quote strip font taller than the header band reaches into the panes'
// titles: the tick renders whole.
TEST_F(TechLivePaintTest, ATallQuoteFontRendersWhole) {
  TTechForm* view = OpenKLine(3);
  ASSERT_NE(view, nullptr);
  struct FontKept {
    FONTREC font = gFontTable[15];
    ~FontKept() { gFontTable[15] = font; }
  } kept;
  gFontTable[15].height = 24;
  view->RenderChart();
  view->Refresh(true);
  int count = 0;
  BARDATA* records = AgentBars(view, count);
  ASSERT_NE(records, nullptr);
  records[count - 1].close += 6;
  EXPECT_EQ(ExpectAsFullRender(view, [&] { LiveMerge(view); }, "a tall quote font"), view->VisibleBarCount());
}

class TechLiveLinesTest : public TechLinesFixture {};

// A drawing line across the newest slots is put back over them whole.
TEST_F(TechLiveLinesTest, ALineAcrossTheNewestSlotsStaysWhole) {
  ASSERT_NE(OpenKLine(), nullptr);
  ShowPalette();
  Pick(1);
  const RECT plot = Plot(0);
  const int last = chart->Window().SlotX(static_cast<int>(chart->timeCount) - 1);
  Draw(0, POINT{last - 120, plot.top + 40}, POINT{last + 20, plot.top + 160});
  ASSERT_EQ(chart->lineCount, 1u);
  chart->ReleaseLineTool();
  ASSERT_TRUE(drive::PumpUntilIdle());
  chart->RenderChart();
  chart->Refresh(true);
  int count = 0;
  BARDATA* records = AgentBars(chart, count);
  ASSERT_NE(records, nullptr);
  records[count - 1].close -= 5;
  bool olderKept = false;
  const int painted =
      ExpectAsFullRender(chart, [&] { LiveMerge(chart); }, "a line over the slots", &olderKept, "kline_tick_line");
  EXPECT_TRUE(olderKept);
  EXPECT_LE(painted, kFewSlots);
}

}  // namespace
}  // namespace kxtest
