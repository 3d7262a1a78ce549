// The intraday chart at 1000 x 700: a full repaint of 1, 2, 5 and 10 days, a
// live quote merged and drawn, and a cross-hair move with its labels, each
// beside a bare GDI loop of the same lines, bars and texts into a bitmap of
// the same size (ratios). The bare loops run with and without the 2-pixel
// frame lines, whose wide pen is the platform's known cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/chart_scene.h"
#include "charts/install.h"
#include "charts/trend/rend_form.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "shell/view/defaults.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kMinutes = 271;

struct TrendScene {
  explicit TrendScene(int days) {
    InstallCharts();
    TMarketData& market = scene.AddMarket({{9 * 60, 11 * 60 + 30}, {13 * 60 + 30, 15 * 60 + 30}});
    market.marketTime = MakePackTime(2026, 12, 11, 15, 0);
    market.rollDates[0] = MakePackTime(2026, 12, 11);
    market.quotes[0] = STKREAL{3000, 3001, 3050, 2950, 3020, 12345, 67890, 5, 0, 0, {}, {}, 0};
    scene.OpenPage(kWidth, kHeight);
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr);
    record.attr.instrument = STKPTR(0, 0, 0);
    view = dynamic_cast<TRendForm*>(scene.Show(record));
    if (view->N5->Checked()) view->N5Click();
    CDataAgent* agent = DataAgentAt(view->TrendAgentMinutes);
    auto* records = static_cast<TRADEREC*>(agent->records);
    float volume = 0;
    for (int i = 0; i < kMinutes - 30; ++i) {
      volume += 10 + i % 13;
      records[i] = {static_cast<DWORD>(2980 + (i * 7) % 60), volume, 5000.0f + i % 50, volume * 3000, 3001, 3050, 2950};
    }
    agent->count = kMinutes - 30;
    view->Redraw(true);
    if (days > 1) view->HistoryRecall(days - 1);
    // History days drawn full: the minutes of today in each.
    for (_TickData* day : view->Trend.Days()) {
      if (!day->history || !day->minutes) continue;
      for (int i = 0; i < kMinutes; ++i)
        day->minutes[i] = MINUTEREC{static_cast<DWORD>(2960 + (i * 5) % 80), 10.0f + i % 9, 5000.0f + i % 40, 0, {}};
      day->minuteCount = kMinutes;
    }
    view->Redraw(true);
    platform::testing::PumpUntilIdle();
  }

  ChartScene scene;
  TRendForm* view = nullptr;
};

void BM_TrendFullRepaint(benchmark::State& state) {
  TrendScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.view->Redraw(true);
}
BENCHMARK(BM_TrendFullRepaint)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

// What the chart draws, by hand: per day three curves of the day's minutes,
// the bars, about ten grid rows, five time columns and their labels, and
// the frame lines (2-pixel ones when range(1) is 1).
void BM_TrendBareGdi(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  const bool wide = state.range(1) != 0;
  platform::testing::EnsureApplication();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH fill = CreateSolidBrush(RGB(0, 0, 0));
  HPEN thin = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  HPEN thick = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  const int dayWidth = (kWidth - 120) / days;
  std::vector<POINT> curve(kMinutes);
  for (auto _ : state) {
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, fill);
    SelectObject(dc, thin);
    for (int d = 0; d < days; ++d) {
      const int left = 60 + d * dayWidth;
      for (int r = 0; r < 14; ++r) {
        MoveToEx(dc, left, 40 + r * 45, nullptr);
        LineTo(dc, left + dayWidth, 40 + r * 45);
        TextOutA(dc, left - 50, 35 + r * 45, "3000.00", 7);
      }
      for (int c = 0; c < 5; ++c) {
        MoveToEx(dc, left + c * dayWidth / 4, 40, nullptr);
        LineTo(dc, left + c * dayWidth / 4, kHeight - 16);
        TextOutA(dc, left + c * dayWidth / 4, kHeight - 15, "10:00", 5);
      }
      for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < kMinutes; ++i) curve[i] = {left + i * dayWidth / kMinutes, 100 + (i * 7 + k * 40) % 300};
        Polyline(dc, curve.data(), kMinutes);
      }
      for (int i = 0; i < kMinutes; ++i) {
        MoveToEx(dc, left + i * dayWidth / kMinutes, 680, nullptr);
        LineTo(dc, left + i * dayWidth / kMinutes, 600 + i % 60);
      }
      if (wide) {
        SelectObject(dc, thick);
        MoveToEx(dc, left, 480, nullptr);
        LineTo(dc, left + dayWidth, 480);
        MoveToEx(dc, left, 684, nullptr);
        LineTo(dc, left + dayWidth, 684);
        SelectObject(dc, thin);
      }
    }
    TextOutA(dc, 2, 3, "豆一(a01)", 9);
  }
  SelectObject(dc, old);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(fill), static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(thick),
                    static_cast<HGDIOBJ>(bitmap)})
    DeleteObject(o);
  DeleteDC(dc);
}
BENCHMARK(BM_TrendBareGdi)->ArgsProduct({{1, 2, 5, 10}, {1, 0}})->Unit(benchmark::kMicrosecond);

// One live quote: the minute agent's last minute moves and the chart hears
// it; the scales stay, so only the newest minutes' strip and the quote
// header are repainted.
// The minute's volume moves within the volume scale, as most quotes do.
void MoveLastMinute(CDataAgent& agent, int n) {
  auto* records = static_cast<TRADEREC*>(agent.records);
  TRADEREC& last = records[agent.count - 1];
  last.close = 2990 + n % 20;
  last.volume = records[agent.count - 2].volume + 5 + n % 5;
}

void BM_TrendLiveQuote(benchmark::State& state) {
  TrendScene scene(1);
  CDataAgent* agent = DataAgentAt(scene.view->TrendAgentMinutes);
  int n = 0;
  for (auto _ : state) {
    MoveLastMinute(*agent, n++);
    SendMessageA(scene.view->Handle(), WM_CHART_DATA, kChartDataLiveMerge, scene.view->TrendAgentMinutes);
  }
}
BENCHMARK(BM_TrendLiveQuote)->Unit(benchmark::kMicrosecond);

// The baseline beside it: the same quote repainted whole.
void BM_TrendLiveQuoteWhole(benchmark::State& state) {
  TrendScene scene(1);
  CDataAgent* agent = DataAgentAt(scene.view->TrendAgentMinutes);
  int n = 0;
  for (auto _ : state) {
    MoveLastMinute(*agent, n++);
    scene.view->Redraw(true);
  }
}
BENCHMARK(BM_TrendLiveQuoteWhole)->Unit(benchmark::kMicrosecond);

// The cross-hair following the pointer with its labels.
void BM_TrendCrossHairMove(benchmark::State& state) {
  TrendScene scene(1);
  scene.view->CrossHairOn = true;
  int x = 100;
  for (auto _ : state) {
    scene.view->FormMouseMove(x, 200 + x % 100);
    x = x >= 800 ? 100 : x + 3;
  }
}
BENCHMARK(BM_TrendCrossHairMove)->Unit(benchmark::kMicrosecond);

// By hand: two XOR lines off and on in a bitmap, their strips and two label
// blits copied to a window.
void BM_TrendCrossHairBareXor(benchmark::State& state) {
  TrendScene scene(1);
  HWND window = scene.view->Handle();
  HDC target = GetDC(window);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, kWidth, kHeight);
  HDC labels = CreateCompatibleDC(target);
  HBITMAP label = CreateCompatibleBitmap(target, 80, 30);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldLabel = SelectObject(labels, label);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  int x = 100;
  POINT last{0, 0};
  for (auto _ : state) {
    const POINT now{x, 200 + x % 100};
    for (POINT p : {last, now}) {
      MoveToEx(dc, 60, p.y, nullptr);
      LineTo(dc, 940, p.y);
      MoveToEx(dc, p.x, 36, nullptr);
      LineTo(dc, p.x, 684);
      BitBlt(target, 60, p.y - 1, 880, 3, dc, 60, p.y - 1, SRCCOPY);
      BitBlt(target, p.x - 1, 36, 3, 648, dc, p.x - 1, 36, SRCCOPY);
    }
    BitBlt(target, 940, now.y - 20, 60, 16, labels, 0, 0, SRCCOPY);
    BitBlt(target, now.x, 685, 70, 16, labels, 0, 0, SRCCOPY);
    last = now;
    x = x >= 800 ? 100 : x + 3;
  }
  SelectObject(dc, oldBitmap);
  SelectObject(labels, oldLabel);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(bitmap), static_cast<HGDIOBJ>(label)})
    DeleteObject(o);
  DeleteDC(dc);
  DeleteDC(labels);
  ReleaseDC(window, target);
}
BENCHMARK(BM_TrendCrossHairBareXor)->Unit(benchmark::kMicrosecond);

}  // namespace
