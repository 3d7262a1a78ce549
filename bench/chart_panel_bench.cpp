// The chart's side panel on one quote: the information panel painted again
// and the detail grid refilled over 1,000 ticks, beside a bare GDI loop that
// fills and writes the same texts into a bitmap of the same size (ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/chart_scene.h"
#include "charts/base/draw_view.h"
#include "charts/install.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "marketdata/cache/data_paths.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/defaults.h"

namespace {

constexpr int kTicks = 1000;
// Has to match the length of kList below and sets the number of text rows in the bare loop.
constexpr int kItems = 26;

struct PanelScene {
  // The chart kinds are installed before a trend view is asked for, and the market exists before
  // the page that shows its instrument.
  PanelScene() {
    InstallCharts();
    TMarketData& market = scene.AddMarket({{9 * 60, 15 * 60}});
    STKREAL& q = market.quotes[0];
    q = STKREAL{3000, 3001, 3050, 2980, 3020, 12345, 67890, 5, 0, 0, {}, {}, 0};
    // Bids step down from 3019 and asks step up from 3021, one point a level.
    for (int i = 0; i < kDepthLevels; ++i) {
      q.bids[i] = {3019u - i, 10.0f + i};
      q.asks[i] = {3021u + i, 20.0f + i};
    }
    scene.OpenPage(900, 700);
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr);
    record.attr.instrument = STKPTR(0, 0, 0);
    view = dynamic_cast<TDrawView*>(scene.Show(record));
    // Clicked only when unchecked, so a view that opens with it checked is left as it is.
    if (!view->N5->Checked()) view->N5Click();
    static const BYTE kList[kItems] = {31, 30, 29, 28, 27, 17, 18, 19, 20, 21, 1,  2,  3,
                                       4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16};
    std::memcpy(view->PanelItems, kList, sizeof kList);
    // The intraday chart holds the full tick series only for a tick view.
    if (view->TrendAgentTicks < 0)
      view->TrendAgentTicks = AcquireDataAgent(STKPTR(0, 0, 0), kAgentTicks, 0,
                                               reinterpret_cast<UINT_PTR>(view->Handle()), kSubscriberWindow);
    // Writes the ticks straight into the agent's buffer, at most as many as its capacity, and sets
    // the count after the copy.
    if (CDataAgent* agent = DataAgentAt(view->TrendAgentTicks)) {
      std::vector<TICKREC> ticks;
      for (int i = 0; i < kTicks && i < agent->capacity; ++i)
        ticks.push_back(TICKREC{0, 3000u + i % 40, 1.0f + i % 7, 500.0f + i % 5, static_cast<BYTE>(i % 3), {}});
      std::memcpy(agent->records, ticks.data(), ticks.size() * sizeof(TICKREC));
      agent->count = static_cast<int>(ticks.size());
    }
    // Filled once with true after the ticks are in place; the timed loop passes false on each
    // quote.
    view->FillDetailGrid(true);
    // Handles waiting messages now, so that leftover painting does not fall into the timed loop.
    platform::testing::PumpUntilIdle();
  }

  ChartScene scene;
  // Not owned here: the view goes when the scene closes its host form.
  TDrawView* view = nullptr;
};

void BM_ChartPanelOneQuote(benchmark::State& state) {
  PanelScene scene;
  STKREAL& q = gMarkets[0]->quotes[0];
  for (auto _ : state) {
    // Changes the price on every pass, so the panel has a new value to show.
    ++q.last;
    scene.view->PaintQuotePanel();
    scene.view->FillDetailGrid(false);
    scene.view->StringGrid1->Invalidate();
    // Update paints the invalidated grid at once. No message loop runs inside the pass to do it
    // later.
    scene.view->StringGrid1->Update();
  }
}
BENCHMARK(BM_ChartPanelOneQuote)->Unit(benchmark::kMicrosecond);

// The same work by hand: the panel's 26 items and the grid's visible rows
// (five columns of about twenty rows) filled and written into one bitmap.
void BM_ChartPanelBareGdi(benchmark::State& state) {
  // Built only to learn the panel's size and the number of visible grid rows; the drawing goes to
  // a separate bitmap.
  PanelScene scene;
  const int width = scene.view->Panel1->Width();
  const int height = scene.view->Panel1->Height();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const int rows = scene.view->StringGrid1->VisibleRowCount() + 1;
  HBRUSH fill = CreateSolidBrush(gColorTable[0]);
  SetBkMode(dc, TRANSPARENT);
  int n = 0;
  for (auto _ : state) {
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, fill);
    char text[32];
    for (int i = 0; i < kItems; ++i) {
      std::snprintf(text, sizeof text, "%d", 3000 + i + n);
      // The length counts bytes: two characters of two bytes each.
      TextOutA(dc, 5, i * 14, "最新", 4);
      TextOutA(dc, 100, i * 14, text, static_cast<int>(std::strlen(text)));
    }
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kTickColumnsFutures; ++c) {
        // Cells are 40 x 16 and start at y = 400, below the last item at 25 x 14 = 350. Row 1,
        // column 2 covers (80, 416) to (120, 432).
        const RECT cell{c * 40, 400 + r * 16, c * 40 + 40, 416 + r * 16};
        FillRect(dc, &cell, fill);
        std::snprintf(text, sizeof text, "%d", 3000 + r + c + n);
        TextOutA(dc, cell.left + 2, cell.top + 1, text, static_cast<int>(std::strlen(text)));
      }
    ++n;
  }
  DeleteObject(fill);
  // The bitmap must leave the DC before it is deleted. The brush was never selected, so it could
  // go earlier.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_ChartPanelBareGdi)->Unit(benchmark::kMicrosecond);

}  // namespace
