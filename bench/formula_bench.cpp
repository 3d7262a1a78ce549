/*
 * Times the formula engine in two ways: compiling about 2 KB of source text, and evaluating one
 * logical formula over a million synthetic bars. WalkBars and TwoKilobyteFormula build the input
 * before the timed loops start, from constants alone, so every run measures the same work. Each
 * benchmark keeps one CZtIndex for all iterations of its loop.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formula/language/indicator.h"

namespace {

std::vector<BARDATA> WalkBars(int n) {
  std::vector<BARDATA> bars(static_cast<size_t>(n));
  unsigned x = 1;
  DWORD price = 100000;
  for (int i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    BARDATA& b = bars[static_cast<size_t>(i)];
    b.time = MakePackTime(2000 + i / 300000, 1 + i / 25000 % 12, 1 + i / 1000 % 28, i / 60 % 24, i % 60);
    b.open = price;
    // Moves the price by -100 to 100; a draw of 30, for example, lowers it by 70.
    price = price + (x >> 16) % 201 - 100;
    b.close = price;
    b.high = price + 50;
    b.low = price - 50;
    b.volume = static_cast<float>((x >> 8) % 1000);
  }
  return bars;
}

// About 2 KB of typical indicator statements.
std::string TwoKilobyteFormula() {
  std::string text;
  // The size is tested only before a whole group of statements, so the text never stops inside one
  // and ends somewhat past 2048 bytes.
  for (int i = 0; text.size() < 2048; ++i) {
    const std::string n = std::to_string(i);
    text += "A" + n + ":MA(C," + n + ")+REF(H,1)*2-IF(C>O,H,L)/3,COLORRED,LINETHICK2;";
    text += "B" + n + ":=CROSS(C,MA(C,5)) AND V>REF(V,1) OR C<O;{comment}";
    text += "DRAWTEXT(B" + n + ",L,'X'),COLOR00FF00;";
  }
  return text;
}

void BM_CompileTwoKilobyteFormula(benchmark::State& state) {
  const std::string text = TwoKilobyteFormula();
  CZtIndex index;
  for (auto _ : state) benchmark::DoNotOptimize(index.Compile(text.c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CompileTwoKilobyteFormula);

// ns per bar of one whole-series calculation.
void BM_CalculateLogicOverMillionBars(benchmark::State& state) {
  constexpr int kBars = 1000000;
  static const std::vector<BARDATA> bars = WalkBars(kBars);
  STKNAME instrument{};
  instrument.priceDivisor = 100;
  CZtIndex index;
  index.Compile("C>O AND C>REF(C,1) OR V>0");
  for (auto _ : state) {
    index.Calculate(nullptr, 0, 0, &instrument, bars.data(), kBars, false, false);
    benchmark::DoNotOptimize(index.GetVariable(0)->GetValue(kBars - 1));
  }
  // A rate turned over is seconds per bar: 100 million bars in one second give 1e-8, that is 10
  // ns.
  state.counters["ns/bar"] = benchmark::Counter(static_cast<double>(kBars) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculateLogicOverMillionBars)->Unit(benchmark::kMillisecond);

}  // namespace
