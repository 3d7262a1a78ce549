// kestrix_indicator_oracle DIR BARS: calculates the six textbook indicators
// over a random-walk series of BARS bars and writes, for the pandas check
// (pandas_oracle.py):
//   DIR/series.u32       open, high, low, close of each bar (u32, native order)
//   DIR/<NAME>.f64       each output of the indicator, BARS doubles after another
//   DIR/engine_times.txt "<NAME> <seconds>" per line, the best of three
//                        whole-series calculations
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/indicators/loops.h"
#include "bench/indicators/series.h"
#include "formula/language/indicator.h"

namespace {

bool Write(const std::string& path, const void* data, size_t bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, bytes, f) == bytes;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR BARS\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int bars = std::atoi(argv[2]);
  if (bars < 1) {
    std::fprintf(stderr, "BARS must be at least 1\n");
    return 2;
  }
  const std::vector<BARDATA> series = indicators::MakeSeries(indicators::SeriesKind::kRandomWalk, bars);
  std::vector<DWORD> fields;
  for (const BARDATA& b : series) fields.insert(fields.end(), {b.open, b.high, b.low, b.close});
  if (!Write(dir + "/series.u32", fields.data(), fields.size() * sizeof(DWORD))) return 1;

  STKNAME instrument{};
  instrument.priceDivisor = indicators::kPriceDivisor;
  std::string times;
  for (const auto& indicator : indicators::kIndicators) {
    CZtIndex index;
    if (!index.Compile(indicator.formula)) return 1;
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      index.Calculate(nullptr, 0, 0, &instrument, series.data(), static_cast<DWORD>(bars), false, false);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (s < best) best = s;
    }
    std::vector<double> values;
    for (int v = 0; v < index.VariableCount(); ++v) {
      for (int i = 0; i < bars; ++i) values.push_back(index.GetVariable(v)->GetValue(static_cast<DWORD>(i)));
    }
    if (!Write(dir + "/" + indicator.name + ".f64", values.data(), values.size() * sizeof(double))) return 1;
    times += std::string(indicator.name) + " " + std::to_string(best) + "\n";
  }
  return Write(dir + "/engine_times.txt", times.data(), times.size()) ? 0 : 1;
}
