/*
 * Measures how fast longer bars are built from a year of one-minute bars. All three benchmarks
 * read the same generated series: two pass it through BuildFromMinutes, and the week benchmark
 * first makes day bars and then aggregates those. Rates are given in input minutes, so they can be
 * compared across periods.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "marketdata/bars/bar_aggregation.h"
#include "marketdata/bars/chart_periods.h"

namespace {

constexpr int kTradingDays = 240;
constexpr int kMinutesPerBenchDay = 415;  // 240 x 415 = 99,600 one-minute bars
constexpr int kWholeDay = 1440;
constexpr int kMarketType = 2;

// A year of one-minute bars on weekdays, minutes counted from midnight.
const std::vector<BARDATA>& YearOfMinutes() {
  // Built on the first call and shared afterwards. Callers fetch it before their loop, so the
  // building is not timed.
  static const std::vector<BARDATA> bars = [] {
    std::vector<BARDATA> out;
    out.reserve(static_cast<size_t>(kTradingDays) * kMinutesPerBenchDay);
    PACKTIME date = MakePackTime(2025, 12, 1);
    for (int day = 0; day < kTradingDays; NextDay(date)) {
      const int weekday = DayOfWeek(date);
      // Weekends move the date on but are not counted. 240 weekdays starting on a Monday make 48
      // full weeks.
      if (weekday == 0 || weekday == 6) continue;
      for (int m = 1; m <= kMinutesPerBenchDay; ++m) {
        const DWORD price = 3000u + static_cast<DWORD>((m * 7 + day * 13) % 50);
        // Minutes run from 00:01 to 06:55 (m = 415), and the price stays within 3000 to 3049.
        out.push_back(BARDATA{date | MakePackTime(0, 0, 0, m / 60, m % 60), price, price - 1, price + 2, price - 3,
                              10.0f, 50000.0f + static_cast<float>(m), price});
      }
      ++day;
    }
    return out;
  }();
  return bars;
}

void BuildFromMinutes(benchmark::State& state, int periodCode, int n) {
  const std::vector<BARDATA>& minutes = YearOfMinutes();
  // Room for one output bar per minute, and allocated once outside the timed loop.
  std::vector<BARDATA> out(minutes.size());
  for (auto _ : state) {
    int count = 0;
    BuildMinuteBars(periodCode, n, minutes.data(), static_cast<int>(minutes.size()), out.data(), count, kMarketType);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(minutes.size()));
}

void BM_SixtyMinuteBarsFromAYearOfMinutes(benchmark::State& state) { BuildFromMinutes(state, kPeriodSixtyMinutes, 1); }
BENCHMARK(BM_SixtyMinuteBarsFromAYearOfMinutes);

// A day is asked for as an N-minute period of 1,440 minutes.
void BM_DayBarsFromAYearOfMinutes(benchmark::State& state) { BuildFromMinutes(state, kPeriodNMinutes, kWholeDay); }
BENCHMARK(BM_DayBarsFromAYearOfMinutes);

void BM_WeekBarsFromAYearOfMinutes(benchmark::State& state) {
  const std::vector<BARDATA>& minutes = YearOfMinutes();
  // Sized for the minutes and not the days, like the output buffer in BuildFromMinutes.
  std::vector<BARDATA> days(minutes.size());
  for (auto _ : state) {
    int count = 0;
    int complete = 0;
    BuildMinuteBars(kPeriodNMinutes, kWholeDay, minutes.data(), static_cast<int>(minutes.size()), days.data(), count,
                    kMarketType);
    // Works in place: the week bars overwrite the day bars they are made from, and count changes
    // from days to weeks. It is therefore rebuilt from the minutes on every pass.
    AggregateBars(kPeriodWeek, 1, days.data(), count, days.data(), count, kMarketType, complete);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(minutes.size()));
}
BENCHMARK(BM_WeekBarsFromAYearOfMinutes);

}  // namespace
