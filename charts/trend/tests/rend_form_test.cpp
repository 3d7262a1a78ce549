// The intraday chart in a page: panes from the cell, the mode switches and
// Esc, a view saved in tick mode, dated days and weekends, the history menu's
// chained requests, paging through a list, and the live path drawing the same
// pixels as a full repaint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charts/base/tests/chart_fixture.h"
#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/cache_requester.h"
#include "marketdata/custom_messages.h"
#include "platform/vcl/menus.h"
#include "shell/page/messages.h"

namespace {

namespace drive = platform::testing;
using kxtest::kFutures;

// Records the trend days the chart asks the server for.
class TrendRequests : public CacheRequester {
 public:
  void RequestTicks(int, int, DWORD) override {}
  void RequestTickSummary(int, int, int, DWORD) override {}
  void RequestTrades(int, int, DWORD) override {}
  void RequestTrend(int, int, PACKTIME date, DWORD) override { dates.push_back(date); }
  void RequestHistory(int, int, int, int, int, DWORD) override {}
  std::vector<PACKTIME> dates;
};

// Friday 11 December 2026 is the market's day.
constexpr PACKTIME kFriday = MakePackTime(2026, 12, 11);

class RendFormTest : public kxtest::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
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
};

TEST_F(RendFormTest, PanesComeFromTheCell) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  struct Case {
    DWORD stored;
    int panes;
    bool oneChecked;
  };
  for (const Case c : {Case{0, 2, false}, Case{1, 1, true}, Case{7, 1, true}, Case{3, 2, false}}) {
    page->Views()[0]->CellData->trendPaneCount = c.stored;
    view = Reopen(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PaneCount(), c.panes) << c.stored;
    EXPECT_EQ(view->N7->Checked(), c.oneChecked) << c.stored;
    EXPECT_FLOAT_EQ(view->Ticks.ratio, c.panes == 1 ? 1.0f : 0.7f);
  }
  view->N7Click(2);
  view->N7Click(2);
  EXPECT_EQ(view->PaneCount(), 2);
  EXPECT_TRUE(view->N8->Checked());
}

TEST_F(RendFormTest, ModesSideViewsAndEsc) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_LT(view->TrendAgentTicks, 0) << "no tick view, no full tick series";
  view->ShowSubView(28);
  EXPECT_EQ(view->Attr.viewFlags, kTrendModeReport);
  EXPECT_TRUE(view->Panel2->Visible());
  EXPECT_GE(view->TrendAgentTicks, 0);
  WORD key = VK_ESCAPE;
  view->FormKeyDown(key, TShiftState());
  EXPECT_EQ(view->Attr.viewFlags, 0u);
  EXPECT_FALSE(view->Panel2->Visible());

  view->RunViewCommand(kCmdToggleTickMode, 0);
  EXPECT_EQ(view->Attr.viewFlags, kTrendModeTicks);
  key = VK_F2;
  view->FormKeyDown(key, TShiftState());
  EXPECT_EQ(view->Attr.viewFlags, kTrendModeTicks | kTrendModeDistribution);
  EXPECT_TRUE(view->Panel3->Visible());
  key = VK_ESCAPE;
  view->FormKeyDown(key, TShiftState());
  EXPECT_EQ(view->Attr.viewFlags, kTrendModeTicks) << "leaving a side view returns to the tick chart";
  view->N16Click(1);
  EXPECT_EQ(view->Attr.viewFlags, 0u);

  // Esc with the cross-hair on turns it off; then it sends the page back.
  view->CrossHairOn = true;
  key = VK_ESCAPE;
  view->FormKeyDown(key, TShiftState());
  EXPECT_FALSE(view->CrossHairOn);
  key = VK_ESCAPE;
  view->FormKeyDown(key, TShiftState());
  Settle();
  EXPECT_NE(page->Views()[0]->Attr.kind, VIEW_KIND_TREND) << "the cell went back";
}

TEST_F(RendFormTest, PageMessagesToggleAShownChart) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  PostMessageA(page->Handle(), WM_PAGE_SHOW_TICK, 0, reinterpret_cast<LPARAM>(view));
  Settle();
  ASSERT_EQ(page->Views()[0], view) << "the chart stays; only its mode changes";
  EXPECT_TRUE(view->Attr.TickMode());
  PostMessageA(page->Handle(), WM_PAGE_SHOW_MINUTE, 0, reinterpret_cast<LPARAM>(view));
  Settle();
  EXPECT_FALSE(view->Attr.TickMode());
}

TEST_F(RendFormTest, SavedInTickModeReopensInTickMode) {
  Open(STKPTR(kFutures, 0, 0));
  TRendForm* view = Reopen(kTrendModeTicks);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->Attr.TickMode(); }, drive::kPumpTimeoutMs));
  EXPECT_EQ(view->Attr.viewFlags & kTrendModeSavedTicks, 0u);
}

TEST_F(RendFormTest, ADatedShowMinuteShowsThatDay) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  const PACKTIME tuesday = MakePackTime(2026, 12, 8);
  PostMessageA(page->Handle(), WM_PAGE_SHOW_MINUTE, tuesday, reinterpret_cast<LPARAM>(view));
  Settle();
  ASSERT_EQ(view->Trend.Days().size(), 1u);
  EXPECT_EQ(view->Trend.Days()[0]->date, tuesday);
  EXPECT_TRUE(view->Trend.Days()[0]->history);
}

TEST_F(RendFormTest, DayChoiceStepsOffWeekendsAndStopsAtTheLastTradingDay) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  view->ShowDay(MakePackTime(2026, 12, 6));  // a Sunday
  ASSERT_EQ(view->Trend.Days().size(), 1u);
  EXPECT_EQ(view->Trend.Days()[0]->date, MakePackTime(2026, 12, 4));
  EXPECT_TRUE(view->Trend.Days()[0]->history);
  view->ShowDay(MakePackTime(2027, 1, 5));
  EXPECT_EQ(view->Trend.Days()[0]->date, kFriday);
  EXPECT_FALSE(view->Trend.Days()[0]->history) << "the last trading date is today";
  // Down steps one history day forward and becomes today on the last trading date.
  view->ShowDay(MakePackTime(2026, 12, 10));
  WORD key = VK_DOWN;
  view->FormKeyDown(key, TShiftState());
  EXPECT_EQ(view->Trend.Days()[0]->date, kFriday);
  EXPECT_FALSE(view->Trend.Days()[0]->history);
}

TEST_F(RendFormTest, FiveDaysRequestTheNewestMissingDayAndChainOnArrival) {
  TrendRequests requests;
  gCacheRequester = &requests;
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  FeedMinutes(*view, 30);
  view->Redraw(true);
  ASSERT_EQ(view->Trend.Days().size(), 1u);
  view->HistoryRecall(4);  // "最近5日"
  const auto& days = view->Trend.Days();
  ASSERT_EQ(days.size(), 5u);
  const PACKTIME expected[] = {MakePackTime(2026, 12, 7), MakePackTime(2026, 12, 8), MakePackTime(2026, 12, 9),
                               MakePackTime(2026, 12, 10), kFriday};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(days[i]->date, expected[i]) << i;
  ASSERT_EQ(requests.dates, std::vector<PACKTIME>{MakePackTime(2026, 12, 10)});
  view->Notify(19, view->Attr.instrument.Packed(), static_cast<int>(MakePackTime(2026, 12, 10)), 0);
  EXPECT_EQ(requests.dates.back(), MakePackTime(2026, 12, 9)) << "the arrival asks for the next older day";
  EXPECT_EQ(requests.dates.size(), 2u);
  view->HistoryRecall(2);  // "最近3日"
  EXPECT_EQ(view->Trend.Days().size(), 3u);
  view->HistoryRecall(0);
  EXPECT_EQ(view->Trend.Days().size(), 1u);
  // Ten days is the most; Down does nothing there.
  view->HistoryRecall(9);
  WORD key = VK_DOWN;
  view->FormKeyDown(key, TShiftState());
  EXPECT_EQ(view->Trend.Days().size(), 10u);
}

TEST_F(RendFormTest, PagingWrapsAroundTheListElseWalksTheMarket) {
  navigation = std::make_shared<NavigationList>();
  navigation->instruments = {STKPTR(kFutures, 0, 0), STKPTR(kFutures, 0, 1), STKPTR(kFutures, 0, 2)};
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  const auto press = [&](WORD vk) {
    WORD key = vk;
    view->FormKeyDown(key, TShiftState());
    key = vk;
    view->FormKeyUp(key, TShiftState());
    return view->Attr.instrument.index;
  };
  EXPECT_EQ(press(VK_PRIOR), 2);
  EXPECT_EQ(press(VK_NEXT), 0);
  EXPECT_EQ(press(VK_NEXT), 1);
  // Without a list: the view's block, which does not hold it, then the market.
  view->Navigation.reset();
  EXPECT_EQ(press(VK_NEXT), 2);
  EXPECT_EQ(press(VK_NEXT), 0);
}

TEST_F(RendFormTest, LiveQuotesDrawWhatAFullRepaintDraws) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  FeedMinutes(*view, 40);
  for (int step = 0; step < 4; ++step) {
    CDataAgent* agent = DataAgentAt(view->TrendAgentMinutes);
    auto* records = static_cast<TRADEREC*>(agent->records);
    records[agent->count] = records[agent->count - 1];
    records[agent->count].close += step % 2 ? 3 : -2;
    records[agent->count].volume += 7;
    ++agent->count;
    SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataLiveMerge, view->TrendAgentMinutes);
    ASSERT_TRUE(drive::PumpUntilIdle());
    const drive::WindowImage live = drive::GrabWindow(view->Handle());
    view->Redraw(true);
    ASSERT_TRUE(drive::PumpUntilIdle());
    const drive::WindowImage full = drive::GrabWindow(view->Handle());
    ASSERT_EQ(live.pixels.size(), full.pixels.size());
    EXPECT_TRUE(live.pixels == full.pixels) << "after quote " << step;
  }
  if (const char* dir = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowPng(view->Handle(), (std::string(dir) + "/trend_chart.png").c_str());
}

// Pixels of one colour in the chart area of the window.
int CountColour(const drive::WindowImage& image, const RECT& area, COLORREF colour) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += image.Pixel(x, y) == colour;
  return n;
}

TEST_F(RendFormTest, DrawingCases) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  FeedMinutes(*view, 60);
  const COLORREF bars = gColorTable[32];
  struct Case {
    int panes;
    bool barsDrawn;
  };
  for (const Case c : {Case{1, false}, Case{2, true}}) {
    view->N7Click(c.panes);
    ASSERT_TRUE(drive::PumpUntilIdle());
    const int drawn = CountColour(drive::GrabWindow(view->Handle()), view->ChartRect, bars);
    EXPECT_EQ(drawn > 0, c.barsDrawn) << c.panes << " panes";
  }
  // A download percentage only moves the bar over the title strip.
  SendMessageA(view->Handle(), WM_CHART_DATA, 37, view->TrendAgentMinutes);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(view->LoadPercent, 37u);
  const drive::WindowImage progress = drive::GrabWindow(view->Handle());
  EXPECT_EQ(progress.Pixel(view->ChartRect.left + 1, 1), bars);
  SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataReloaded, view->TrendAgentMinutes);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(view->LoadPercent, 100u);
  EXPECT_NE(drive::GrabWindow(view->Handle()).Pixel(view->ChartRect.left + 1, 1), bars);
}

}  // namespace
