// The main frame connected without a server, its page's active view made a
// day chart over an in-memory futures market, the palette shown, tools picked
// on it and figures placed through the chart's line operations.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "techchart/kline/tests/kline_fixture.h"
#include "formula/store/index_manager.h"
#include "marketdata/cache/cache_paths.h"
#include "shell/frame/tests/connected_frame.h"
#include "techchart/install.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/lines/line.h"
#include "techchart/tools/line_tool_box.h"

namespace kxtest {

constexpr int kLinesBoundMs = 20000;

// Weekdays back from 2026-12-11 with bars of one shape.
inline std::vector<BARDATA> EvenDayBars() {
  std::vector<BARDATA> bars;
  PACKTIME day = MakePackTime(2026, 12, 11);
  while (static_cast<int>(bars.size()) < kDays) {
    if (DayOfWeek(day) != 0 && DayOfWeek(day) != 6) {
      BARDATA b{};
      b.time = day;
      const DWORD base = 3000 + static_cast<DWORD>(bars.size() % 17) * 9;
      b.open = base;
      b.close = base + 20;
      b.high = base + 30;
      b.low = base - 10;
      b.volume = 1000.0f;
      bars.push_back(b);
    }
    PrevDay(day);
  }
  std::reverse(bars.begin(), bars.end());
  return bars;
}

class TechLinesFixture : public ChartFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ChartFixture::SetUp());
    InstallTechCharts();
    InstallSystemStore();
    OpenConnectedFrame(frame, kLinesBoundMs, false);
    ASSERT_NE(frame, nullptr);
    // The frame's login left no markets: the chart's market in memory again.
    ReleaseMarkets();
    gMarketCount = 2;
    AddMarket(kFutures, MakeMarket(2, "dce", "dc", 0, 8, {{{{9 * 60, 15 * 60}}, 15 * 60 + 30}}), {"a01", "m01"});
    AddMarket(kForex, MakeMarket(6, "forex", "fx", 0, 8, {{{{0, 24 * 60}}, 0}}), {"EURUSD"});
    WriteDayFile("a01", EvenDayBars());
    boxes.clear();
  }
  void TearDown() override {
    chart = nullptr;
    CloseConnectedFrame(frame);
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    ChartFixture::TearDown();
  }

  // The page's active view becomes a day chart with three panes.
  TTechForm* OpenKLine() {
    TMultiViewMain* page = frame->Page();
    MVCDATA_12* cell = page->ActiveView()->CellData;
    cell->klinePaneCount = 3;
    const char* names[] = {"K", "VOL", "MACD"};
    for (int i = 0; i < 3; ++i) std::strcpy(cell->paneIndicators[i], names[i]);
    chart = dynamic_cast<TTechForm*>(page->ReplaceView(*page->ActiveView()->Cell(), DayChartRecord(), true));
    EXPECT_TRUE(drive::PumpUntilIdle());
    return chart;
  }
  void ShowPalette() {
    if (!frame->LineBtn->Down()) frame->LineBtn->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // The palette's button of `code`, pressed as the user presses it.
  void Pick(int code) {
    TSpeedButton* button = LineTools()->Button(code);
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  RECT Plot(int pane) const {
    const RECT& r = chart->paneRect[pane];
    const AxisOffsets a = chart->Axis();
    return RECT{r.left + a.left, r.top + kTitleStrip, r.right - a.right, r.bottom};
  }
  // A press and its release, as the mouse handlers pass them on.
  void Draw(int pane, POINT from, POINT to) {
    ASSERT_TRUE(chart->LinePress(pane, from.x, from.y));
    if (chart->lineMode) chart->LineMove(to.x, to.y);
    chart->FinishLineGesture(to.x, to.y);
  }
  static void Shot(HWND window, const char* name) {
    if (const char* dir = std::getenv("KX_SHOT_DIR")) drive::SaveWindowPng(window, (std::string(dir) + "/" + name).c_str());
  }

  TMFrame* frame = nullptr;
  TTechForm* chart = nullptr;
};

}  // namespace kxtest
