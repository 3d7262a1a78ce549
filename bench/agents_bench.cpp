/*
 * Measures two costs of the data agents on a small installation tree written to disk: merging a
 * live quote into a long day series, and building five-minute bars from cached history plus
 * today's minutes. Each benchmark first constructs an AgentTree, which writes the files, sets the
 * clock and loads the market, and then acquires an agent to drive in the timed loop. The tree has
 * to outlive that use, because its destructor frees the agents and markets and puts the changed
 * globals back.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/file_io.h"
#include "marketdata/agents/agent_series.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/program_clock.h"
#include "platform/testing/process/temp_dir.h"

namespace {

constexpr int kLongSeries = 100000;
constexpr int kYearOfDays = 250;
constexpr int kFiveMinuteBarsPerDay = 48;  // 240 minutes a day
// One record a minute from 09:00 to 10:00 with both ends counted, hence 61 and not 60.
constexpr int kTodayMinutes = 61;          // the records up to 10:00
constexpr int kHistoryRoomForToday = 512;

// Ends the process on a short write, so a folder that could not be created earlier also shows up
// here. The size passes through int, which bounds a fixture to 2 GB.
void WriteFile(const char* path, const void* bytes, size_t size) {
  const int file = FileOpen(path, "wb");
  // A fixture the bench cannot lay out measures nothing.
  if (FileWrite(file, bytes, 1, static_cast<int>(size)) != static_cast<int>(size) ||
      FileTruncate(file, static_cast<LONG>(size)) != static_cast<LONG>(size))
    std::abort();
  FileClose(file);
}

// One futures market (type 2, Beijing time, 09:00-11:30 and 13:30-15:00)
// with instrument "IF01", its day bars from long ago, a year of five-minute
// bars and today's minutes up to 10:00 on Thursday 10 December 2026.
class AgentTree {
 public:
  // The order matters: the paths are relative to bin, so that folder is entered first, and
  // LoadMarkets comes after the files and gMaxDataRecords are in place. The live quote is set last
  // because gMarkets[0] exists only after loading.
  AgentTree() {
    for (const char* folder : {"bin", "cfg", "data", "cfg\\user"}) (void)CreateDirectoryA(folder, nullptr);  // fresh; the writes check
    SetCurrentDirectoryA("bin");
    strcpy(gUserDir, "..\\cfg\\user\\");
    // The third field is the weekday, 4 for Thursday. Hour 2 becomes 10:00 with the market's
    // hourOffset of 8.
    const SYSTEMTIME now{2026, 12, 4, 10, 2, 0, 0, 0};  // 10:00 Beijing time
    platform::SetClockOverride(&now);
    RefreshClock();

    MKINFO info{};
    info.type = 2;
    strcpy(info.directory, "FUT");
    strcpy(info.extension, "dat");
    info.hourOffset = 8;
    info.capacity = 4;
    info.classCount = 1;
    info.classes[0] = MKCLASS{};
    info.classes[0].sessionCount = 2;
    // Session times are minutes from midnight: 540 is 09:00, 690 is 11:30, 810 is 13:30 and 900 is
    // 15:00.
    info.classes[0].openTimes[0] = 540;
    info.classes[0].closeTimes[0] = 690;
    info.classes[0].openTimes[1] = 810;
    info.classes[0].closeTimes[1] = 900;
    info.classes[0].rollMinute = 500;
    WriteFile("..\\cfg\\mkinfo.cfg", &info, sizeof info);
    for (const char* folder : {"..\\data\\FUT", "..\\data\\FUT\\day", "..\\data\\FUT\\min", "..\\data\\FUT\\tick"}) {
      (void)CreateDirectoryA(folder, nullptr);  // may exist already; the writes into it check
    }
    STKNAME name{};
    strcpy(name.code, "IF01");
    strcpy(name.name, "name");
    name.priceDivisor = 1;
    WriteFile("..\\data\\FUT\\nametbl.dat", &name, sizeof name);

    std::vector<BARDATA> bars;
    // 100,000 consecutive days from 1700 end in 1973, so no stored bar falls on the clock's today.
    PACKTIME date = MakePackTime(1700, 1, 1);
    for (int i = 0; i < kLongSeries; ++i, NextDay(date)) bars.push_back(Bar(date, i));
    WriteFile("..\\data\\FUT\\day\\IF01.day", bars.data(), bars.size() * sizeof(BARDATA));

    bars.clear();
    date = MakePackTime(2025, 12, 1);
    // A weekend moves the date on without counting as a day. 250 weekdays of 48 bars give 12,000
    // bars, the last on 13 November 2026.
    for (int day = 0; day < kYearOfDays; NextDay(date)) {
      if (DayOfWeek(date) == 0 || DayOfWeek(date) == 6) continue;
      for (int k = 1; k <= kFiveMinuteBarsPerDay; ++k) {
        // The 120 skips the midday break: k = 30 gives 690 (11:30), k = 31 gives 815 (13:35) and k
        // = 48 gives 900 (15:00).
        const int minute = 540 + 5 * k + (k > 30 ? 120 : 0);
        bars.push_back(Bar(date | MakePackTime(0, 0, 0, minute / 60, minute % 60), k));
      }
      ++day;
    }
    WriteFile("..\\data\\FUT\\min\\IF01.min", bars.data(), bars.size() * sizeof(BARDATA));

    // The records start 16 bytes in; the vector leaves those leading bytes zero.
    std::vector<BYTE> minutes(16 + kTodayMinutes * sizeof(TRADEREC));
    for (int i = 0; i < kTodayMinutes; ++i) {
      const DWORD p = 3000u + static_cast<DWORD>(i % 17);
      const TRADEREC r{p, 10.0f * (i + 1), 50000, 10.0f * (i + 1) * p, p, p + 2, p - 2};
      memcpy(minutes.data() + 16 + i * sizeof r, &r, sizeof r);
    }
    WriteFile("..\\data\\FUT\\tick\\IF01.trd", minutes.data(), minutes.size());

    // Room for the whole file beside what the history keeps free for today.
    gMaxDataRecords = kLongSeries + kHistoryRoomForToday;
    LoadMarkets(true, nullptr);
    STKREAL& q = gMarkets[0]->quotes[0];
    q.prevClose = q.open = q.high = q.low = q.last = 3000;
    // Equals the running volume in the last minute record, 10 x 61 = 610, so the quote continues
    // where the file stops.
    q.volume = 10.0f * kTodayMinutes;
  }
  ~AgentTree() {
    FreeDataAgents();
    ReleaseMarkets();
    gMarketCount = 0;
    gMaxDataRecords = kDefaultMaxDataRecords;
    platform::SetClockOverride(nullptr);
  }

 private:
  static BARDATA Bar(PACKTIME time, int i) {
    const DWORD p = 3000u + static_cast<DWORD>(i % 37);
    return BARDATA{time, p, p - 1, p + 3, p - 4, 100.0f, 50000.0f, p};
  }
  // As a member it exists before the constructor's body writes and is destroyed only after the
  // destructor's body has run.
  platform::ScopedTempDir temp_;
};

// A quote merged into today's minutes and from there into a day series of
// 100,000 bars.
void BM_LiveMergeIntoLongDaySeries(benchmark::State& state) {
  AgentTree tree;
  const STKPTR instrument(0, 0, 0);
  const int agent = AcquireDataAgent(instrument, kAgentNDays, 1, 0, kSubscriberWindow);
  int count = 0;
  GetDataAgentSeries(agent, count);
  // An error set before the loop keeps the loop from running, so a short series yields no timing.
  if (count < kLongSeries) state.SkipWithError(("the day series holds " + std::to_string(count) + " bars").c_str());
  STKREAL& q = gMarkets[0]->quotes[0];
  for (auto _ : state) {
    // The total grows by the same 1 that currentVolume reports, and the price moves within 3000 to
    // 3008.
    q.volume += 1;
    q.currentVolume = 1;
    q.last = 3000u + static_cast<DWORD>(static_cast<int>(q.volume) % 9);
    DataAgentsOnQuote(instrument, kChangeNewTick | kChangeAtAsk);
  }
  const auto* bars = static_cast<const BARDATA*>(GetDataAgentSeries(agent, count));
  // Shows that the timed calls reached the last day bar: its volume has to equal the quote's
  // total.
  if (!bars || bars[count - 1].volume != q.volume) state.SkipWithError("today's bar missed the merges");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveMergeIntoLongDaySeries)->Unit(benchmark::kMicrosecond);

// Five-minute bars: a year of history from the cache and today's minutes.
void BM_BuildFiveMinuteKLine(benchmark::State& state) {
  AgentTree tree;
  const int agent = AcquireDataAgent(STKPTR(0, 0, 0), kAgentNMinutes, 5, 0, kSubscriberWindow);
  for (auto _ : state) benchmark::DoNotOptimize(BuildKLineAgent(agent, 1, 0, 0));
  int count = 0;
  GetDataAgentSeries(agent, count);
  // Reports the length of the built series beside the time, so a run on missing history can be
  // told apart.
  state.counters["bars"] = count;
}
BENCHMARK(BM_BuildFiveMinuteKLine)->Unit(benchmark::kMillisecond);

}  // namespace
