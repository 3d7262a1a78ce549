// A full render and composition of the K-line chart (K with its MA on the
// price pane, VOL, MACD) with two instruments overlaid on the price pane
// (their K on the shared axis; with overlays the chart draws the main K
// without the MA chained to it) beside the same chart without overlays.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/kline_scene.h"
#include "formula/language/indicator.h"
#include "platform/testing/input/driver.h"

namespace {

constexpr int kOverlays = 2;

void AddOverlays(TTechForm& view, int overlays) {
  for (int i = 1; i <= overlays; ++i) view.AddOverlay(STKPTR(0, 0, i), false, true);
  platform::testing::PumpUntilIdle();
}

void Render(TTechForm& view) {
  view.RenderChart();
  view.Refresh(true);
}

void BM_KLineRenderOverlays(benchmark::State& state) {
  const int overlays = static_cast<int>(state.range(0));
  KLineScene scene(1 + overlays);
  AddOverlays(*scene.view, overlays);
  for (auto _ : state) Render(*scene.view);
  int nodes = 0;
  for (const COverlappedStock* o = scene.view->overlays; o; o = o->next)
    if (o->index && o->index->calculatedBars) ++nodes;
  state.counters["overlays"] = nodes;
}
BENCHMARK(BM_KLineRenderOverlays)->ArgName("overlays")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// One chart and one DIB, each iteration rendered once with its two overlays
// and once with the list set aside (the chart as it is without overlays, MA
// drawn); the time is the overlaid render's, `ratio` overlaid / plain.
void BM_KLineOverlayRatio(benchmark::State& state) {
  KLineScene scene(1 + kOverlays);
  TTechForm& view = *scene.view;
  AddOverlays(view, kOverlays);
  COverlappedStock* const list = view.overlays;
  using Clock = std::chrono::steady_clock;
  Clock::duration plain{}, overlaid{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    view.overlays = nullptr;
    Render(view);
    const Clock::time_point middle = Clock::now();
    view.overlays = list;
    Render(view);
    const Clock::time_point end = Clock::now();
    plain += middle - start;
    overlaid += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  view.overlays = list;
  state.counters["ratio"] = plain.count() > 0 ? static_cast<double>(overlaid.count()) / plain.count() : 0;
}
BENCHMARK(BM_KLineOverlayRatio)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
