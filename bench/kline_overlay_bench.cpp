// A full render and composition of the K-line chart with two instruments
// overlaid on its price pane (their K and MA on the shared axis), beside the
// same chart without overlays (ratio).
#include <benchmark/benchmark.h>

#include "bench/kline_scene.h"
#include "formula/language/indicator.h"
#include "platform/testing/driver.h"

namespace {

void BM_KLineRenderOverlays(benchmark::State& state) {
  const int overlays = static_cast<int>(state.range(0));
  KLineScene scene(1 + overlays);
  for (int i = 1; i <= overlays; ++i) scene.view->AddOverlay(STKPTR(0, 0, i), false, true);
  platform::testing::PumpUntilIdle();
  for (auto _ : state) {
    scene.view->RenderChart();
    scene.view->Refresh(true);
  }
  int nodes = 0;
  for (const COverlappedStock* o = scene.view->overlays; o; o = o->next)
    if (o->index && o->index->calculatedBars) ++nodes;
  state.counters["overlays"] = nodes;
}
BENCHMARK(BM_KLineRenderOverlays)->ArgName("overlays")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
