// The intraday chart in a page of one cell over the chart fixture's markets,
// on Friday 11 December 2026 at 10:30: opened in a mode, reopened with other
// view flags, fed minutes or a busy day of ticks.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "charts/base/tests/chart_fixture.h"
#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/instruments/time_zones.h"
#include "shell/page/messages.h"

namespace kxtest {

namespace drive = platform::testing;

// Friday 11 December 2026 is the market's day.
constexpr PACKTIME kFriday = MakePackTime(2026, 12, 11);

// A busy day of the tick chart: 1,000 ticks, four a minute from 09:00.
inline std::vector<TICKREC> BusyDayTicks() {
  std::vector<TICKREC> ticks;
  for (int i = 0; i < 1000; ++i) {
    const int minute = 9 * 60 + i / 4;
    ticks.push_back(TICKREC{kFriday | MakePackTime(0, 0, 0, minute / 60, minute % 60),
                            static_cast<DWORD>(995 + i % 11), 2.0f, 5000.0f, 0, {}});
  }
  return ticks;
}

class RendFormTest : public kxtest::ChartFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ChartFixture::SetUp());
    for (int m : {0, 1}) {
      gMarkets[m]->marketTime = kFriday | MakePackTime(0, 0, 0, 10, 30);
      for (PACKTIME& roll : gMarkets[m]->rollDates) roll = kFriday;
    }
    ResetReloadGate();
  }
  void TearDown() override {
    gCacheRequester = nullptr;
    ChartFixture::TearDown();
  }

  TRendForm* Open(STKPTR s, DWORD viewFlags = 0, int width = 800) {
    TDrawView* base = OpenChart(s, width);
    auto* view = dynamic_cast<TRendForm*>(base);
    if (view && viewFlags) view = Reopen(viewFlags);
    return view;
  }
  // A new chart in the same cell from a record with these view flags.
  TRendForm* Reopen(DWORD viewFlags) {
    ViewRecord record;
    record.attr = page->Views()[0]->Attr;
    record.attr.viewFlags = viewFlags;
    record.navigation = navigation;
    // Not stored: the old view would write its own panes into the cell.
    auto* view = dynamic_cast<TRendForm*>(page->ReplaceView(*page->Views()[0]->Cell(), record, false));
    Settle();
    return view;
  }
  // Minutes of a quoted futures day in the view's minute agent.
  void FeedMinutes(TRendForm& view, int minutes) {
    STKREAL& q = Quote(view.Attr.instrument);
    q.prevClose = 1000;
    q.last = 1000 + minutes % 7;
    q.high = 1010;
    q.low = 990;
    CDataAgent* agent = DataAgentAt(view.TrendAgentMinutes);
    ASSERT_NE(agent, nullptr);
    ASSERT_GE(agent->capacity, minutes);
    auto* records = static_cast<TRADEREC*>(agent->records);
    float volume = 0;
    for (int i = 0; i < minutes; ++i) {
      volume += 10 + i % 5;
      records[i] = {static_cast<DWORD>(995 + i % 11), volume, 5000.0f + i, volume * 1000, 1000, 1010, 990};
    }
    agent->count = minutes;
  }
  // Thirty minutes from 09:00 on Friday, in the minute trend or (flags
  // kTrendModeTicks) as ticks in the tick chart, with the pointer in the
  // middle of the plot.
  void PointAtThirtyMinutes(TRendForm& view, DWORD flags) {
    if (flags) {
      WORD escape = VK_ESCAPE;
      view.FormKeyDown(escape, TShiftState());
      view.RunViewCommand(kCmdToggleTickMode, 0);
      ASSERT_EQ(view.Attr.viewFlags, kTrendModeTicks);
      Quote(view.Attr.instrument).prevClose = 1000;
      std::vector<TICKREC> ticks;
      for (int i = 0; i < 30; ++i)
        ticks.push_back(TICKREC{kFriday | MakePackTime(0, 0, 0, 9, i), static_cast<DWORD>(995 + i % 11), 2.0f,
                                5000.0f, 0, {}});
      SetTicks(view, ticks);
    } else {
      FeedMinutes(view, 30);
    }
    view.Redraw(true);
    ASSERT_TRUE(drive::PumpUntilIdle());
    const RECT plot = flags ? view.Ticks.PlotRect() : view.Trend.PlotRect();
    POINT at{(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2};
    ClientToScreen(view.Handle(), &at);
    SetCursorPos(at.x, at.y);
    ASSERT_TRUE(drive::PumpUntilIdle());
  }
};

}  // namespace kxtest
