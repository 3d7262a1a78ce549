// The six textbook indicators over a million bars: the engine's whole-series
// calculation beside the hand-written loops (counter `ratio` = engine time /
// loop time), and update-only calculations after one appended bar.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/indicators/loops.h"
#include "bench/indicators/series.h"
#include "formula/language/indicator.h"

namespace {

using indicators::Indicator;
using indicators::kIndicators;

constexpr DWORD kBars = 1000000;
constexpr DWORD kAppends = 1000;
// Update-only runs start here so that their appends cross one growth of the
// value arrays (at 489 * 2048 bars).
constexpr DWORD kUpdateFrom = 1000500;

const std::vector<BARDATA>& Series() {
  static const std::vector<BARDATA> series =
      indicators::MakeSeries(indicators::SeriesKind::kRandomWalk, static_cast<int>(kUpdateFrom + kAppends));
  return series;
}

const STKNAME& Instrument() {
  static const STKNAME name = [] {
    STKNAME n{};
    n.priceDivisor = indicators::kPriceDivisor;
    return n;
  }();
  return name;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Best of three runs of the loops.
double LoopSeconds(const Indicator& indicator) {
  double best = 1e30;
  indicators::Lines lines;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    indicator.loop(Series().data(), kBars, indicators::kPriceDivisor, lines);
    const double s = Seconds(start);
    if (s < best) best = s;
  }
  return best;
}

void Engine(benchmark::State& state, const Indicator* indicator) {
  CZtIndex index;
  index.Compile(indicator->formula);
  // The series is made before the clock runs, as for the loops.
  const BARDATA* bars = Series().data();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    index.Calculate(nullptr, 0, 0, &Instrument(), bars, kBars, false, false);
    total += Seconds(start);
    benchmark::DoNotOptimize(index.GetVariable(0)->GetValue(kBars - 1));
  }
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / LoopSeconds(*indicator);
}

void Loop(benchmark::State& state, const Indicator* indicator) {
  indicators::Lines lines;
  for (auto _ : state) {
    indicator->loop(Series().data(), kBars, indicators::kPriceDivisor, lines);
    benchmark::DoNotOptimize(lines[0][kBars - 1]);
  }
}

// Mean time of an update-only calculation after one appended bar, array
// growth included.
void UpdateOnly(benchmark::State& state, const Indicator* indicator) {
  CZtIndex index;
  index.Compile(indicator->formula);
  index.Calculate(nullptr, 0, 0, &Instrument(), Series().data(), kUpdateFrom, false, false);
  DWORD n = kUpdateFrom;
  for (auto _ : state) {
    if (n == kUpdateFrom + kAppends) n = kUpdateFrom;
    index.Calculate(nullptr, 0, 0, &Instrument(), Series().data(), ++n, false, true);
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const Indicator& indicator : kIndicators) {
    const std::string name = std::string("Indicator/") + indicator.name;
    benchmark::RegisterBenchmark((name + "/engine").c_str(), Engine, &indicator)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/loop").c_str(), Loop, &indicator)->Unit(benchmark::kMillisecond);
  }
  for (const Indicator& indicator : kIndicators) {
    CZtIndex probe;
    if (!probe.Compile(indicator.formula) || (probe.flags & kIndexWholeSeries)) continue;
    benchmark::RegisterBenchmark((std::string("Indicator/") + indicator.name + "/update_only").c_str(), UpdateOnly,
                                 &indicator)
        ->Iterations(kAppends)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
