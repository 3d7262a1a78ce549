/*
 * Times two things on a generated data tree: constructing TDataIO, which loads the markets, and
 * finding one instrument by its code. MarketTree writes the configuration, name tables and quote
 * files and leaves the process in the bin folder, since the paths used are relative to it. Each
 * benchmark builds its own tree before the timed loop and creates its TDataIO only after that, and
 * the results are reached through global market tables.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/files/file_io.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "platform/testing/process/temp_dir.h"

namespace {

constexpr int kMarkets = 48;
constexpr int kInstruments = 2000;

// Writes the whole buffer and cuts the file to that length; a short write or failed cut ends the
// process.
void WriteFile(const char* path, const void* bytes, size_t size) {
  const int file = FileOpen(path, "wb");
  // A fixture the bench cannot lay out measures nothing.
  if (FileWrite(file, bytes, 1, static_cast<int>(size)) != static_cast<int>(size) ||
      FileTruncate(file, static_cast<LONG>(size)) != static_cast<LONG>(size))
    std::abort();
  FileClose(file);
}

// An installation tree of 48 markets with 2,000 instruments and quotes each,
// run from its bin folder.
class MarketTree {
 public:
  MarketTree() {
    for (const char* folder : {"bin", "cfg", "data", "cfg\\user"}) (void)CreateDirectoryA(folder, nullptr);  // fresh; the writes check
    SetCurrentDirectoryA("bin");
    strcpy(gUserDir, "..\\cfg\\user\\");

    std::vector<MKINFO> infos(kMarkets);
    std::vector<STKNAME> names(kInstruments);
    const std::vector<STKREAL> quotes(kInstruments);
    for (int m = 0; m < kMarkets; ++m) {
      MKINFO& info = infos[m];
      info = MKINFO{};
      info.type = 2;
      // Has to match the folder created under data below, M00 to M47.
      snprintf(info.directory, sizeof info.directory, "M%02d", m);
      strcpy(info.extension, "dat");
      info.hourOffset = 8;
      info.capacity = kInstruments;
      info.classCount = 1;
      info.classes[0].sessionCount = 2;
      info.classes[0].openTimes[0] = 540;
      info.classes[0].closeTimes[0] = 690;
      info.classes[0].openTimes[1] = 810;
      info.classes[0].closeTimes[1] = 900;

      char path[MAX_PATH];
      snprintf(path, sizeof path, "..\\data\\M%02d", m);
      (void)CreateDirectoryA(path, nullptr);  // may exist already; the writes into it check
      for (int i = 0; i < kInstruments; ++i) {
        names[i] = STKNAME{};
        // Market number, then position: the last instrument of the last market gets "47" + "1999",
        // the code the lookup benchmark searches for.
        snprintf(names[i].code, sizeof names[i].code, "%02d%04d", m, i);
        strcpy(names[i].name, "name");
      }
      snprintf(path, sizeof path, "..\\data\\M%02d\\nametbl.dat", m);
      WriteFile(path, names.data(), names.size() * sizeof(STKNAME));
      snprintf(path, sizeof path, "..\\data\\M%02d\\real.dat", m);
      WriteFile(path, quotes.data(), quotes.size() * sizeof(STKREAL));
    }
    // Written after the loop, once every market's entry is filled in.
    WriteFile("..\\cfg\\mkinfo.cfg", infos.data(), infos.size() * sizeof(MKINFO));
  }

 private:
  platform::ScopedTempDir temp_;
};

void BM_LoadMarkets(benchmark::State& state) {
  MarketTree tree;
  for (auto _ : state) {
    auto io = std::make_unique<TDataIO>(nullptr);
    benchmark::DoNotOptimize(gMarkets[kMarkets - 1]->count);
    // Keeps the destructor's writing out of the measured time; each pass then loads afresh.
    state.PauseTiming();
    io.reset();  // writes the quote files back
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMarkets * kInstruments);
}
BENCHMARK(BM_LoadMarkets)->Unit(benchmark::kMillisecond);

// The worst case of a code typed into the keyboard wizard: found in the last market.
void BM_FindInstrumentAcrossMarkets(benchmark::State& state) {
  MarketTree tree;
  // Loaded once, outside the timing. Declared after the tree, it is destroyed first, so its files
  // are written back while the folder still exists.
  TDataIO io(nullptr);
  for (auto _ : state) {
    int market = 0;
    STKPTR found;
    benchmark::DoNotOptimize(FindInstrumentPtr("471999", market, found, true));
  }
}
BENCHMARK(BM_FindInstrumentAcrossMarkets)->Unit(benchmark::kMicrosecond);

}  // namespace
