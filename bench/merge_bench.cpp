/*
 * Times merging 100,000 downloaded day bars into a file that already holds 100,000 others, with
 * the file and the batch prepared afresh, untimed, before each merge.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "feed/replies/bar_merge.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/cache/replace_file.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace {

constexpr int kBars = 100000;
constexpr int kDayFileKind = 8;
constexpr char kFile[] = "merge.day";

// Two interleaved histories of consecutive days: stored ones on even days,
// downloaded ones on odd days, so every downloaded bar lands between two stored.
std::vector<BARDATA> Days(int parity) {
  std::vector<BARDATA> bars;
  bars.reserve(kBars);
  PACKTIME date = MakePackTime(1700, 1, 1);
  // The date advances on skipped days too, so parity 0 yields days 0, 2, 4 and parity 1 yields 1,
  // 3, 5, with no date in common.
  for (int day = 0; static_cast<int>(bars.size()) < kBars; ++day, NextDay(date)) {
    if (day % 2 != parity) continue;
    const DWORD price = 3000u + static_cast<DWORD>(day % 97);
    bars.push_back(BARDATA{date, price, price - 1, price + 2, price - 3, 10.0f, 100.0f, price});
  }
  return bars;
}

void BM_MergeHundredThousandDayBarsIntoAFileOfAsMany(benchmark::State& state) {
  platform::ScopedTempDir folder;
  char previous[MAX_PATH];
  GetCurrentDirectoryA(sizeof previous, previous);
  SetCurrentDirectoryA(folder.path().c_str());
  const int savedCap = gMaxDataRecords;
  // Room for all 200,000 merged bars; the global is put back at the end.
  gMaxDataRecords = 2 * kBars;
  const std::vector<BARDATA> stored = Days(0);
  const std::vector<BARDATA> fresh = Days(1);
  std::vector<BARDATA> batch;
  for (auto _ : state) {
    state.PauseTiming();
    if (!ReplaceFileContents(kFile, stored.data(), stored.size() * sizeof(BARDATA))) std::abort();
    // A working copy, so fresh stays intact whatever the merge does to its buffer.
    batch = fresh;
    state.ResumeTiming();
    benchmark::DoNotOptimize(MergeBarRecords(kFile, batch.data(), kDayFileKind, kBars));
  }
  state.SetItemsProcessed(state.iterations() * 2 * kBars);
  gMaxDataRecords = savedCap;
  // Leaves the temporary folder before its destructor runs, as Windows does not remove a process's
  // current directory.
  SetCurrentDirectoryA(previous);
}
BENCHMARK(BM_MergeHundredThousandDayBarsIntoAFileOfAsMany)->Unit(benchmark::kMillisecond);

}  // namespace
