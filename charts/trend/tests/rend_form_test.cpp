// The intraday chart in a page: panes from the cell, the mode switches and
// Esc, a view saved in tick mode, dated days and weekends, the history menu's
// chained requests, paging through a list, the live path drawing the same
// pixels as a full repaint, the scale labels by width, days and market type,
// the data window after the pointer left, the first trade in the tick
// report, the detail grid and the distribution,
// prices past a float's precision, the property dialog of a flagged class
// and the distribution's rows by market type.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charts/base/tests/chart_fixture.h"
#include "charts/trend/chart_gdi.h"
#include "charts/trend/tests/rend_fixture.h"
#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "feed/replies/reply_sinks.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/time_zones.h"
#include "platform/testing/input/drag.h"
#include "platform/vcl/lists/grid.h"
#include "platform/vcl/forms/menus.h"
#include "shell/dialogs/quote_option_dlg.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"
#include "shell/page/messages.h"

namespace {

namespace drive = platform::testing;
using kxtest::kFutures;
using kxtest::kFriday;
using kxtest::BusyDayTicks;
using kxtest::RendFormTest;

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

TEST_F(RendFormTest, TheTickReportStartsAgainWithTheNewTradingDay) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  view->ShowSubView(28);
  ASSERT_GE(view->TrendAgentTicks, 0);
  const auto deliver = [&](const std::vector<TICKREC>& ticks, WPARAM how) {
    CDataAgent* agent = DataAgentAt(view->TrendAgentTicks);
    ASSERT_NE(agent, nullptr);
    std::memcpy(agent->records, ticks.data(), ticks.size() * sizeof(TICKREC));
    agent->count = static_cast<int>(ticks.size());
    SendMessageA(view->Handle(), WM_CHART_DATA, how, view->TrendAgentTicks);
  };
  std::vector<TICKREC> friday;
  for (int i = 0; i < 6; ++i) friday.push_back(TICKREC{kFriday, static_cast<DWORD>(1000 + i), 1.0f, 100.0f, 0, {}});
  deliver(friday, kChartDataLiveMerge);
  ASSERT_EQ(view->DrawGrid1->RowCount(), 7);
  ASSERT_EQ(view->DrawGrid1->Row(), 6) << "the report follows the newest tick";
  // The main frame starts the new day; the new day's series comes with two ticks.
  view->ResetDay();
  deliver({friday[0], friday[1]}, kChartDataReloaded);
  EXPECT_EQ(view->DrawGrid1->RowCount(), 3) << "no blank rows of the day before";
  EXPECT_EQ(view->DrawGrid1->Row(), 2);
  deliver({friday[0], friday[1], friday[2]}, kChartDataLiveMerge);
  EXPECT_EQ(view->DrawGrid1->RowCount(), 4);
  EXPECT_EQ(view->DrawGrid1->Row(), 3) << "and follows the new day's ticks";
}

TEST_F(RendFormTest, TheChartAsksForQuotesOnlyOfAGrantedMarket) {
  struct Restore {
    decltype(gReplySinks.hasMarketRight) kept = gReplySinks.hasMarketRight;
    ~Restore() { gReplySinks.hasMarketRight = kept; }
  } restore;
  gReplySinks.hasMarketRight = [](int market, int) { return market == kxtest::kForex; };
  for (const STKPTR s : {STKPTR(kFutures, 0, 0), STKPTR(kxtest::kForex, 0, 1)}) {
    TRendForm* view = Open(s);
    ASSERT_NE(view, nullptr);
    EArray<STKMS> keys(16);
    view->CollectSubscriptions(keys);
    EXPECT_EQ(keys.GetCount(), s.market == kxtest::kForex ? 1 : 0) << "market " << int(s.market);
    delete host;
    host = nullptr;
  }
}

TEST_F(RendFormTest, ThePreviousDayRecordOfTheNextInstrumentRepaintsTheTickGrid) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0), kTrendModeTicks);
  ASSERT_NE(view, nullptr);
  STKINFO* infos = gMarkets[kFutures]->infos;
  infos[0].filled = 1;
  view->Notify(17, view->Attr.instrument.Packed(), 0, 0);
  // The user moves on to m01, whose record has not come yet.
  const STKPTR next(kFutures, 0, 1);
  infos[1] = {};
  view->Notify(1, next.Packed(), 0, 0);
  ASSERT_EQ(view->Attr.instrument, next);
  SetTicks(*view, {{0, 1000, 4, 110, 0, {}}, {0, 1001, 4, 114, 1, {}}});
  ASSERT_TRUE(drive::PumpUntilIdle());
  // Its record says the open interest was 100 yesterday: the first tick opened 10.
  infos[1].filled = 1;
  infos[1].reference = 100;
  view->Notify(17, next.Packed(), 0, 0);
  ASSERT_TRUE(drive::PumpUntilIdle());
  const drive::WindowImage shown = drive::GrabWindow(view->StringGrid1->Handle());
  view->StringGrid1->Invalidate();
  view->StringGrid1->Update();
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(shown.pixels, drive::GrabWindow(view->StringGrid1->Handle()).pixels)
      << "the grid shows the first tick's change against yesterday without another repaint";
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

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y, const COLORREF* put = nullptr) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF before = GetPixel(dc, x, y);
  if (put) SetPixel(dc, x, y, *put);
  SelectObject(dc, old);
  DeleteDC(dc);
  return before;
}

// A run of pushed quotes: each live repaint shows what a whole repaint
// shows; one that keeps the scales repaints only a strip (a mark put in the
// bitmap away from the newest minutes survives it), one that changes a
// scale, or comes while the cross-hair is drawn, repaints everything.
TEST_F(RendFormTest, LiveQuotesDrawWhatAFullRepaintDraws) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  FeedMinutes(*view, 40);
  view->Redraw(true);
  struct Step {
    const char* what;
    bool newMinute;
    int priceMove;
    float volume;
    DWORD quoteHigh;  // 0: as it was
    bool crossHair;
    bool strip;
  };
  const Step steps[] = {
      {"the last minute moves", false, 2, 0, 0, false, true},
      {"a new minute", true, -2, 7, 0, false, true},
      {"another minute", true, 3, 7, 0, false, true},
      {"nothing drawn moves", false, 0, 0, 0, false, true},
      {"the quote's high widens the price scale", false, 40, 1, 1100, false, false},
      {"a minute with the cross-hair on", true, 1, 5, 0, true, false},
      {"the volume scale grows", false, 0, 5000, 0, false, false},
  };
  const COLORREF mark = RGB(1, 2, 3);
  for (const Step& step : steps) {
    CDataAgent* agent = DataAgentAt(view->TrendAgentMinutes);
    auto* records = static_cast<TRADEREC*>(agent->records);
    if (step.newMinute) {
      records[agent->count] = records[agent->count - 1];
      ++agent->count;
    }
    records[agent->count - 1].close += step.priceMove;
    records[agent->count - 1].volume += step.volume;
    STKREAL& quote = Quote(view->Attr.instrument);
    quote.last = records[agent->count - 1].close;
    if (step.quoteHigh) quote.high = step.quoteHigh;
    const RECT plot = view->Trend.PlotRect();
    if (step.crossHair) {
      view->CrossHairOn = true;
      POINT at{plot.left + 30, (plot.top + plot.bottom) / 2};
      ClientToScreen(view->Handle(), &at);
      SetCursorPos(at.x, at.y);
      ASSERT_TRUE(drive::PumpUntilIdle());
      // The data window's first showing repaints the chart under the labels.
      SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataReloaded, view->TrendAgentMinutes);
      ASSERT_TRUE(drive::PumpUntilIdle());
    }
    const POINT away{plot.left + 3, (plot.top + plot.bottom) / 2 + 7};
    const COLORREF under = BitmapPixel(view->OffscreenBitmap(), away.x, away.y, &mark);
    SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataLiveMerge, view->TrendAgentMinutes);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(BitmapPixel(view->OffscreenBitmap(), away.x, away.y, &under) == mark, step.strip) << step.what;
    const drive::WindowImage live = drive::GrabWindow(view->Handle());
    SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataReloaded, view->TrendAgentMinutes);
    ASSERT_TRUE(drive::PumpUntilIdle());
    const drive::WindowImage full = drive::GrabWindow(view->Handle());
    ASSERT_EQ(live.pixels.size(), full.pixels.size());
    EXPECT_TRUE(live.pixels == full.pixels) << step.what;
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
  // The data window stands below the title strip, beside the left frame line.
  view->CrossHairOn = true;
  const RECT plot = view->Trend.PlotRect();
  view->FormMouseMove(plot.left + 20, (plot.top + plot.bottom) / 2);
  ASSERT_TRUE(view->WatchPage->Visible());
  EXPECT_EQ(view->WatchPage->Left(), view->ChartRect.left + 1);
  EXPECT_GT(view->WatchPage->Top(), view->ChartRect.top + 18);
  view->CrossHairOn = false;
  view->FormMouseMove(plot.left + 20, (plot.top + plot.bottom) / 2);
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

// Whether `text` in `font` and `colour` is drawn with its top left at (x, y)
// of the image: every pixel it sets when drawn alone on the chart's
// background is there. `ink` counts those pixels.
bool TextShownAt(const drive::WindowImage& image, HFONT font, const char* text, int x, int y, COLORREF colour,
                 int* ink = nullptr) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx + 4, size.cy + 4);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const COLORREF background = gColorTable[0];
  HBRUSH brush = CreateSolidBrush(background);
  const RECT all{0, 0, size.cx + 4, size.cy + 4};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  TextOutA(dc, 0, 0, text, static_cast<int>(std::strlen(text)));
  int inked = 0;
  bool same = true;
  for (int j = 0; j < size.cy + 4 && same; ++j)
    for (int i = 0; i < size.cx + 4 && same; ++i) {
      const COLORREF p = GetPixel(dc, i, j);
      if (p == background) continue;
      ++inked;
      same = image.Pixel(x + i, y + j) == p;
    }
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if (ink) *ink = inked;
  return same && inked > 0;
}

// The same in the theme font `fontEntry`.
bool TextShownAt(const drive::WindowImage& image, int fontEntry, const char* text, int x, int y, COLORREF colour,
                 int* ink = nullptr) {
  HFONT font = CreateThemeFont(fontEntry);
  const bool shown = TextShownAt(image, font, text, x, y, colour, ink);
  DeleteObject(font);
  return shown;
}

// Whether a detail-grid cell shows `text` right-aligned in `font` and
// `colour`, as the grid draws its values.
bool CellShows(TStringGrid& grid, int col, int row, HFONT font, const char* text, COLORREF colour) {
  grid.Invalidate();
  EXPECT_TRUE(drive::PumpUntilPainted(grid.Handle()));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  const TRect cell = grid.CellRect(col, row);
  return TextShownAt(drive::GrabWindow(grid.Handle()), font, text, cell.Right - 1 - size.cx,
                     cell.Top + (cell.Bottom - cell.Top - size.cy) / 2, colour);
}

int TextWidthIn(int fontEntry, const char* text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateThemeFont(fontEntry);
  HGDIOBJ old = SelectObject(dc, font);
  const int width = TextWidth(dc, text);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return width;
}

constexpr int kFont06 = 5, kFont07 = 6;

TEST_F(RendFormTest, LabelCases) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  FeedMinutes(*view, 60);
  // A chart of this width: the page again at the width that gives it.
  const int panelWidth = 800 - (view->ChartRect.right - view->ChartRect.left);
  const auto setChartWidth = [&](int width) {
    delete host;
    host = nullptr;
    view = Open(STKPTR(kFutures, 0, 0), 0, width + panelWidth);
    ASSERT_NE(view, nullptr);
    FeedMinutes(*view, 60);
  };
  const auto rightOfPlot = [&](const drive::WindowImage& image) {
    int n = 0;
    const RECT plot = view->Trend.PlotRect();
    for (int entry : {18, 19, 20}) n += CountColour(image, RECT{plot.right + 2, plot.top, view->ChartRect.right, plot.bottom}, gColorTable[entry]);
    return n;
  };

  // The percent scale goes when the two price-scale samples reach the width less 10.
  const int samples = TextWidthIn(kFont06, "88888.88") + TextWidthIn(kFont06, "-100.00%");
  struct Width {
    int width;
    bool percent;
  };
  for (const Width c : {Width{samples + 10, false}, Width{samples + 11, true}, Width{samples + 200, true}}) {
    setChartWidth(c.width);
    ASSERT_EQ(view->ChartRect.right - view->ChartRect.left, c.width);
    view->Redraw(false);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(view->Trend.PlotRect().right == view->ChartRect.right - 2, !c.percent) << c.width;
    EXPECT_EQ(rightOfPlot(drive::GrabWindow(view->Handle())) > 0, c.percent) << c.width;
  }
  setChartWidth(700);

  // Volume scale labels: hundreds in market types 1 and 4.
  struct Market {
    BYTE type;
    double factor;
  };
  TMarketData& futures = *gMarkets[kFutures];
  const BYTE type = futures.description.type;
  for (const Market c : {Market{2, 1}, Market{1, 0.01}, Market{4, 0.01}}) {
    futures.description.type = c.type;
    view->Redraw(false);
    ASSERT_TRUE(drive::PumpUntilIdle());
    const _TickData& day = *view->Trend.Days().front();
    ASSERT_GT(day.volumeRowCount, 1);
    const VolumeRow& row = day.volumeRows[0];
    ASSERT_TRUE(row.shown);
    char text[32];
    std::snprintf(text, sizeof text, "%-.0f", row.volume * c.factor);
    EXPECT_TRUE(TextShownAt(drive::GrabWindow(view->Handle()), kFont06, text, row.start.x - 2 - TextWidthIn(kFont06, text),
                            row.start.y - 5, gColorTable[12]))
        << "type " << int(c.type) << " label " << text;
  }
  futures.description.type = type;

  // Three days: each day's date under it, no clock times.
  view->HistoryRecall(2);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(view->Trend.Days().size(), 3u);
  const drive::WindowImage image = drive::GrabWindow(view->Handle());
  const auto& days = view->Trend.Days();
  int dateInk = 0;
  const int stripTop = days.front()->timeLabels[0].at.y;
  for (const _TickData* day : days) {
    ASSERT_GT(day->timeLabelCount, 0);
    const POINT at{day->timeLabels[0].at.x + day->w / 2, day->timeLabels[0].at.y};
    int ink = 0;
    EXPECT_TRUE(TextShownAt(image, kFont07, day->dateLabel, at.x, at.y, gColorTable[29], &ink)) << day->dateLabel;
    dateInk += ink;
  }
  EXPECT_STRNE(days[0]->dateLabel, days[2]->dateLabel);
  // Nothing else of the time labels' colour in the strip: no clock times.
  EXPECT_EQ(CountColour(image, RECT{view->ChartRect.left, stripTop, view->ChartRect.right, view->ChartRect.bottom},
                        gColorTable[29]),
            dateInk);
  view->HistoryRecall(0);
  ASSERT_TRUE(drive::PumpUntilIdle());
  const _TickData& today = *view->Trend.Days().front();
  EXPECT_TRUE(TextShownAt(drive::GrabWindow(view->Handle()), kFont07, today.timeLabels[0].text,
                          today.timeLabels[0].at.x, today.timeLabels[0].at.y, gColorTable[29]))
      << "one day shows clock times";
}

// A busy day in the tick chart: 1,000 ticks, four a minute from 09:00, more
// than the width holds. Following the newest tick, the time labels name the
// shown ticks; Down compresses below a pixel a tick until the day fits.
TEST_F(RendFormTest, ABusyTickChartLabelsTheTicksItShowsAndDownFitsTheDay) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0), kTrendModeTicks);
  ASSERT_NE(view, nullptr);
  Quote(view->Attr.instrument).prevClose = 1000;
  const std::vector<TICKREC> ticks = BusyDayTicks();
  SetTicks(*view, ticks);
  view->Redraw(true);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(view->Ticks.first, -1);
  ASSERT_LT(view->Ticks.visible, 1000);
  const int shown = view->Ticks.end - view->Ticks.visible;
  // The first ten-minute mark among the shown ticks (after the first point).
  int k = 1;
  while (k < view->Ticks.visible && PackMinute(ticks[shown + k].time) % 10 != 0) ++k;
  ASSERT_LT(k, view->Ticks.visible);
  const PACKTIME t = ticks[shown + k].time;
  char label[8];
  std::snprintf(label, sizeof label, "%02u:%02u", static_cast<unsigned>(PackHour(t)), static_cast<unsigned>(PackMinute(t)));
  EXPECT_TRUE(TextShownAt(drive::GrabWindow(view->Handle()), kFont07, label, view->Ticks.points[k].x,
                          view->Ticks.VolumePlotRect().bottom + 1, gColorTable[29]))
      << label << " under tick " << shown + k;

  std::vector<float> spacings;
  for (int press = 0; press < 7; ++press) {
    WORD key = VK_DOWN;
    view->FormKeyDown(key, TShiftState());
    ASSERT_TRUE(drive::PumpUntilIdle());
    spacings.push_back(view->Ticks.spacing);
  }
  EXPECT_EQ(spacings, (std::vector<float>{3, 2, 1, 0.5f, 0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(view->Ticks.visible, 1000);
}

// The split line dragged at a person's pace past the window's top and
// bottom and back: no line stays where the drag went before, and the split
// ends at the release.
TEST_F(RendFormTest, ASplitDraggedSlowlyPastTheEdgesAndBackLeavesOneLine) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  FeedMinutes(*view, 120);
  view->Redraw(true);
  ASSERT_TRUE(drive::PumpUntilPainted(view->Handle()));
  const HWND w = view->Handle();
  const RECT plot = view->Trend.PlotRect();
  const int split = view->Trend.GetSplitY(), x = plot.left + 40, target = split - 40;
  RECT client;
  GetClientRect(w, &client);
  drive::MouseMove(w, x, split);
  ASSERT_TRUE(drive::PumpUntilIdle());
  const drive::WindowImage before = drive::GrabWindow(w);
  drive::MouseDown(w, x, split);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_TRUE(drive::MoveInSteps(w, {x, split}, {x, -10}, 1));
  ASSERT_TRUE(drive::MoveInSteps(w, {x, -10}, {x, client.bottom + 10}, 3));
  ASSERT_TRUE(drive::MoveInSteps(w, {x, client.bottom + 10}, {x, target}, 1));
  const drive::WindowImage during = drive::GrabWindow(w);
  for (int y = 0; y < client.bottom; ++y)
    if (y != target && y != split) ASSERT_EQ(during.Pixel(x + 60, y), before.Pixel(x + 60, y)) << "a line left at " << y;
  EXPECT_NE(during.Pixel(x + 60, target), before.Pixel(x + 60, target));
  drive::MouseUp(w, x, target);
  ASSERT_TRUE(drive::PumpUntilPainted(w));
  EXPECT_NEAR(view->Trend.GetSplitY(), target, 1);
}

// The tick chart's time strip dragged at a person's pace, 3 pixels a tick:
// it scrolls by the ticks the pointer crossed whatever the size of the
// steps, and back.
TEST_F(RendFormTest, ATimeStripDraggedInSmallStepsScrollsByTheTicksThePointerCrossed) {
  for (int step : {1, 2, 4, 30}) {
    TRendForm* view = Open(STKPTR(kFutures, 0, 0), kTrendModeTicks);
    ASSERT_NE(view, nullptr);
    const std::vector<TICKREC> ticks = BusyDayTicks();
    SetTicks(*view, ticks);
    view->Redraw(true);
    WORD key = VK_DOWN;
    view->FormKeyDown(key, TShiftState());
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_EQ(view->Ticks.spacing, 3);
    const int shown = view->Ticks.FirstShown();
    ASSERT_GT(shown, 20);
    const RECT strip = view->Ticks.TimeStripRect();
    const POINT press{strip.left + 100, (strip.top + strip.bottom) / 2};
    const HWND w = view->Handle();
    drive::MouseMove(w, press.x, press.y);
    drive::MouseDown(w, press.x, press.y);
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(drive::MoveInSteps(w, press, {press.x + 30, press.y}, step));
    EXPECT_EQ(view->Ticks.first, shown - 10) << step;
    ASSERT_TRUE(drive::MoveInSteps(w, {press.x + 30, press.y}, {press.x + 15, press.y}, step));
    EXPECT_EQ(view->Ticks.first, shown - 5) << step;
    drive::MouseUp(w, press.x + 15, press.y);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_FALSE(view->Ticks.scrollDrag) << step;
  }
}

// The cross-hair put on by the keys, then the pointer goes to another view:
// the data window shows dashes, and a live redraw after that shows no values
// of the point under the pointer's x either, in the minute trend and in ticks.
TEST_F(RendFormTest, TheDataWindowKeepsItsDashesAfterThePointerLeft) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  for (const DWORD flags : {0u, kTrendModeTicks}) {
    ASSERT_NO_FATAL_FAILURE(PointAtThirtyMinutes(*view, flags));
    WORD key = VK_LEFT;
    view->FormKeyDown(key, TShiftState());
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(view->CrossHairOn) << flags;
    ASSERT_NE(std::string(view->Label7->Caption().c_str()), "------") << flags;

    // Straight above the cross-hair, outside the chart's window.
    POINT away{};
    GetCursorPos(&away);
    POINT top{0, -40};
    ClientToScreen(view->Handle(), &top);
    away.y = top.y;
    SetCursorPos(away.x, away.y);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(std::string(view->Label7->Caption().c_str()), "------") << flags << " after the leave";
    view->Redraw(false);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(std::string(view->Label7->Caption().c_str()), "------") << flags << " after a redraw";
  }
}

// The first trade measures its open interest against yesterday's whenever
// the record is filled, in the tick report, the detail grid and the
// distribution alike: on a contract's first day that record holds 0 and the
// first trade opened all its lots; without the record the change is 0. The
// report's 开仓 cell's ink is the change's sign colour: rise COLOR21, none
// COLOR20.
TEST_F(RendFormTest, TheFirstTradeOpensAgainstYesterdaysOpenInterest) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  Quote(view->Attr.instrument).prevClose = 1000;
  Quote(view->Attr.instrument).last = 1000;
  STKINFO& record = gMarkets[kFutures]->infos[0];
  struct Case {
    BYTE filled;
    float yesterday;
    int reportColour;
    const char* change;
    const char* nature;
    int natureIndex;
  };
  for (const Case& c : {Case{1, 0, 20, "+10", "双开", kNatureDoubleOpen}, Case{1, 4, 20, "+6", "空开", kNatureShortOpen},
                        Case{0, 0, 19, "+0", "空换", kNatureShortSwitch}}) {
    record = {};
    record.filled = c.filled;
    record.reference = c.yesterday;
    view->ShowSubView(28);
    ASSERT_GE(view->TrendAgentTicks, 0);
    SetTicks(*view, {{kFriday | MakePackTime(0, 0, 0, 9, 0), 1000, 10.0f, 10.0f, 1, {}}});
    view->Redraw(false);
    ASSERT_TRUE(drive::PumpUntilIdle());
    view->DrawGrid1->Invalidate();
    ASSERT_TRUE(drive::PumpUntilPainted(view->DrawGrid1->Handle()));
    const TRect cell = view->DrawGrid1->CellRect(4, 1);
    const drive::WindowImage image = drive::GrabWindow(view->DrawGrid1->Handle());
    EXPECT_GT(CountColour(image, RECT{cell.Left, cell.Top, cell.Right, cell.Bottom}, gColorTable[c.reportColour]), 0)
        << "tick report " << c.change;

    ASSERT_EQ(view->StringGrid1->RowCount(), 2);
    EXPECT_TRUE(CellShows(*view->StringGrid1, 3, 1, ViewFont(2), c.change, gColorTable[32])) << c.change;
    EXPECT_TRUE(CellShows(*view->StringGrid1, 4, 1, ViewFont(1), c.nature, gColorTable[kColorPriceDown])) << c.nature;

    view->ShowSubView(30);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(view->Distribution->natures[c.natureIndex], 10u) << c.nature;
  }
}

// Whether `text` is drawn anywhere in `area` of the image.
bool TextShownIn(const drive::WindowImage& image, HFONT font, const char* text, const RECT& area, COLORREF colour) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (TextShownAt(image, font, text, x, y, colour)) return true;
  return false;
}

// A price past a float's exact range (2^24 + 1 price units) keeps its last
// digit in the distribution's price column and in the tick chart's
// cross-hair label.
TEST_F(RendFormTest, APricePastAFloatsPrecisionKeepsItsLastDigit) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0), kTrendModeTicks);
  ASSERT_NE(view, nullptr);
  view->ShowSubView(30);
  ASSERT_GE(view->TrendAgentTicks, 0);
  constexpr DWORD kPrice = (1u << 24) + 1;
  const char* const kText = "16777217";
  Quote(view->Attr.instrument).prevClose = kPrice - 10;
  Quote(view->Attr.instrument).last = kPrice;
  SetTicks(*view, {{kFriday | MakePackTime(0, 0, 0, 9, 0), kPrice - 10, 2.0f, 10.0f, 1, {}},
                   {kFriday | MakePackTime(0, 0, 0, 9, 1), kPrice, 3.0f, 10.0f, 0, {}}});
  view->Redraw(true);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(view->Distribution->levels.size(), 2u);

  view->DrawGrid2->Invalidate();
  ASSERT_TRUE(drive::PumpUntilPainted(view->DrawGrid2->Handle()));
  const TRect cell = view->DrawGrid2->CellRect(0, 2);
  EXPECT_TRUE(TextShownAt(drive::GrabWindow(view->DrawGrid2->Handle()), ThemeFont(15, true), kText, cell.Left + 2,
                          cell.Top + 5, gColorTable[20]))
      << "distribution";

  // The label stands right of the plot, just above the cursor's line; the
  // side panel goes so that all its digits fit.
  WORD key = VK_ESCAPE;
  view->FormKeyDown(key, TShiftState());
  view->N5Click();
  ASSERT_TRUE(drive::PumpUntilIdle());
  gColorTable[24] = gColorTable[0];  // the label's ground as the probe's
  key = VK_END;
  view->FormKeyDown(key, TShiftState());
  ASSERT_TRUE(view->CrossHairOn);
  ASSERT_EQ(view->Ticks.cursor, 1);
  const RECT plot = view->Ticks.PlotRect();
  const int y = view->Ticks.points[1].y;
  HFONT font = CreateThemeFont(9);
  EXPECT_TRUE(TextShownIn(drive::GrabWindow(view->Handle()), font, kText,
                          RECT{plot.right - 2, y - 24, plot.right + 12, y}, gColorTable[15]))
      << "cross-hair label";
  DeleteObject(font);
}

// A class with the flag byte in a market that sums amounts: the property
// dialog shows the detail item list locked, its label, list and buttons.
TEST_F(RendFormTest, PropertiesOfAFlaggedClassLockTheDetailItemList) {
  TMarketData& forex = *gMarkets[kxtest::kForex];
  const int cls = forex.ClassOfInstrument(0);
  const int classes = forex.description.classCount;
  ASSERT_LT(cls, classes);
  forex.description.classes[cls].flags = 1;
  TRendForm* view = Open(STKPTR(kxtest::kForex, 0, 0));
  ASSERT_NE(view, nullptr);
  bool shown = false;
  shelltest::RunScripted({[&] {
                           auto* d = logintest::Top<TQuoteOptionDlg>();
                           ASSERT_NE(d, nullptr);
                           shown = true;
                           const TControl* locked[] = {d->ItemsLabel, d->XPCheckListBox1, d->XPButton3, d->XPButton4};
                           for (size_t i = 0; i < std::size(locked); ++i)
                             EXPECT_FALSE(locked[i]->Enabled()) << "control " << i;
                           logintest::ClickOn(d->XPButton2);
                         }},
                         [&] {
                           view->NPropertyClick();
                           return mrOk;
                         });
  EXPECT_TRUE(shown);
}

// The distribution: market type 4 shows its header row only; type 2 ends
// with an empty row and the eight trade-nature rows, the last one selected.
TEST_F(RendFormTest, DistributionRowsByMarketType) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  view->ShowSubView(30);
  ASSERT_GE(view->TrendAgentTicks, 0);
  std::vector<TICKREC> ticks;
  for (int i = 0; i < 12; ++i)
    ticks.push_back(TICKREC{kFriday | MakePackTime(0, 0, 0, 9, i), static_cast<DWORD>(998 + i % 4), 2.0f + i,
                            5000.0f + i, static_cast<BYTE>(i % 3), {}});
  SetTicks(*view, ticks);
  TMarketData& futures = *gMarkets[kFutures];
  const BYTE type = futures.description.type;
  struct Case {
    BYTE type;
    int levels;
    int extraRows;
  };
  for (const Case c : {Case{2, 4, 10}, Case{4, 0, 1}}) {
    futures.description.type = c.type;
    view->Redraw(false);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(static_cast<int>(view->Distribution->levels.size()), c.levels) << int(c.type);
    EXPECT_EQ(view->DrawGrid2->RowCount(), c.levels + c.extraRows) << int(c.type);
    if (c.type == 2) EXPECT_EQ(view->DrawGrid2->Row(), c.levels + c.extraRows - 1);
  }
  futures.description.type = type;
}

}  // namespace

// A display zone that moves the market's clock across midnight moves the
// date with it: 09:00-09:29 on Friday, ten hours back, is Thursday evening
// in the data window and in the cross-hair's time label, in both modes.
TEST_F(RendFormTest, ADisplayZoneAcrossMidnightShowsThePreviousDate) {
  struct ZoneShift {
    signed char saved = gTimeZones.current[kFutures][0].hourOffset;
    ZoneShift() { gTimeZones.current[kFutures][0].hourOffset = -10; }
    ~ZoneShift() { gTimeZones.current[kFutures][0].hourOffset = saved; }
  } shift;
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  gColorTable[24] = gColorTable[0];  // the label's ground as the probe's
  HFONT font = CreateThemeFont(9);
  for (const DWORD flags : {0u, kTrendModeTicks}) {
    SCOPED_TRACE(flags);
    ASSERT_NO_FATAL_FAILURE(PointAtThirtyMinutes(*view, flags));
    const RECT plot = flags ? view->Ticks.PlotRect() : view->Trend.PlotRect();
    WORD key = VK_END;
    view->FormKeyDown(key, TShiftState());
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(view->CrossHairOn);
    EXPECT_EQ(std::string(view->Label6->Caption().c_str()), "20261210");
    const std::string time = view->Label13->Caption().c_str();
    EXPECT_EQ(time.substr(0, 3), "23:") << time;
    // The label stands below the axis at the chart's bottom less its time strip.
    const int axisY = view->ChartRect.bottom - 16;
    const std::string label = "12/10 " + time;
    EXPECT_TRUE(TextShownIn(drive::GrabWindow(view->Handle()), font, label.c_str(),
                            RECT{plot.left, axisY, view->ChartRect.right, axisY + 4},
                            gColorTable[15]))
        << label;
  }
  DeleteObject(font);
}
