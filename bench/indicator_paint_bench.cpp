/*
 * Times painting an indicator pane, and finding its value range together with a hit test. Both
 * benchmarks share one PaintScene, built on first use, which generates bars, compiles and
 * calculates a six-output formula and describes the pane in a view. The order in its constructor
 * matters: values are calculated before their range is taken, and painting uses that stored range.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/drawing/edib_bitmap.h"
#include "formula/language/indicator.h"
#include "formula/paint/pane_view.h"

namespace {

constexpr int kVisibleBars = 400;

struct PaintScene {
  PaintScene() {
    unsigned x = 1;
    DWORD price = 100000;
    for (int i = 0; i < kVisibleBars; ++i) {
      x = x * 1103515245u + 12345u;
      BARDATA b{};
      // Uses 25 days a month and 300 a year, so dates strictly ascend: bar 327 falls on 3 February
      // 2021.
      b.time = MakePackTime(2020 + i / 300, 1 + i / 25 % 12, 1 + i % 25, 0, 0);
      b.open = price;
      price = price + (x >> 16) % 201 - 100;
      b.close = price;
      b.high = (b.open > b.close ? b.open : b.close) + 50;
      b.low = (b.open < b.close ? b.open : b.close) - 50;
      b.volume = static_cast<float>((x >> 8) % 1000);
      bars.push_back(b);
      times.push_back(b.time);
    }
    instrument.priceDivisor = 100;
    index.Compile("A:MA(C,5);B:MA(C,20),LINETHICK2;K:C,KSTICK;D:C-REF(C,1)+1000,COLORSTICK;E:H,CIRCLEDOT;F:L,STICK;");
    index.Calculate(nullptr, 0, 0, &instrument, bars.data(), kVisibleBars, false, false);
    surface.Create(nullptr, 1200, 400);
    view.pane = RECT{0, 0, 1200, 400};
    view.firstVisible = 0;
    view.visibleCount = kVisibleBars;
    // The view keeps bare pointers into the scene's vectors. They are taken after the last
    // push_back, because growth would move the elements and leave them dangling.
    view.chartTimes = times.data();
    view.chartBarCount = kVisibleBars;
    view.bars = bars.data();
    view.barCount = kVisibleBars;
    // 400 bars of 2 pixels with a gap of 1 come to 1200, the pane's width.
    view.barWidth = 2;
    view.gap = 1;
    index.GetValueRange(view, minimum, maximum, false, false);
  }
  std::vector<BARDATA> bars;
  std::vector<PACKTIME> times;
  STKNAME instrument{};
  CZtIndex index;
  EDibBitmap surface;
  IndexPaneView view;
  double minimum = 0;
  double maximum = 0;
};

PaintScene& Scene() {
  static PaintScene scene;
  return scene;
}

// A six-output indicator (lines, K-lines, sticks, dots) over 400 visible bars
// on a 1,200 x 400 pane.
void BM_PaintSixOutputPane(benchmark::State& state) {
  PaintScene& s = Scene();
  for (auto _ : state) {
    s.index.Paint(&s.surface, s.view, s.minimum, s.maximum, false, false, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintSixOutputPane)->Unit(benchmark::kMicrosecond);

void BM_ValueRangeAndHitTest(benchmark::State& state) {
  PaintScene& s = Scene();
  // Local results leave the scene's own range, which the paint benchmark reads, untouched.
  double minimum = 0, maximum = 0;
  for (auto _ : state) {
    s.index.GetValueRange(s.view, minimum, maximum, false, false);
    // A miss walks every output over every visible bar.
    benchmark::DoNotOptimize(s.index.HitTest(POINT{600, 2}, s.view, minimum, maximum, false));
  }
}
BENCHMARK(BM_ValueRangeAndHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
