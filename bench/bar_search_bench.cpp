/*
 * Times FindBarByTime on a million ascending bars, probed at pseudo-random times between the first
 * and the last.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/containers/bar_search.h"

namespace {

constexpr int kBars = 1000000;

// Ascending times with a gap after every tenth bar, so that some probes miss.
std::vector<BARDATA> MakeBars() {
  std::vector<BARDATA> bars(kBars);
  PACKTIME t = MakePackTime(2000, 1, 1);
  for (int i = 0; i < kBars; ++i) {
    bars[i].time = t;
    // Ten bars take up eleven time steps, so about one probe in eleven misses.
    t += (i % 10 == 9) ? 2 : 1;
  }
  return bars;
}

void BM_FindBarByTime(benchmark::State& state) {
  static const std::vector<BARDATA> bars = MakeBars();
  const PACKTIME first = bars.front().time;
  const PACKTIME span = bars.back().time - first + 1;
  DWORD probe = 0;
  for (auto _ : state) {
    // Unsigned wrap-around is intended; every run repeats the same probes.
    probe = probe * 1664525u + 1013904223u;
    benchmark::DoNotOptimize(FindBarByTime(bars.data(), kBars, first + probe % span));
  }
}
BENCHMARK(BM_FindBarByTime);

}  // namespace
