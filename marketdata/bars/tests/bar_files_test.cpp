/*
 * Runs the bar file readers and LoadKLineHistory against files written into a test cache tree.
 * WriteDays and the tests lay down bars whose prices or number tell which bars, or which file,
 * were read. The cases cover the limit on bars, the room kept for today's, caller blocks against
 * allocated ones, and the requests for more history, which the fixture's requester records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/containers/guarded_heap.h"
#include "marketdata/bars/bar_files.h"
#include "marketdata/bars/chart_periods.h"
#include "marketdata/bars/kline_history.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/cache/tests/cache_tree.h"

namespace {

using kxtest::Bar;
using kxtest::kGrains;
using kxtest::Request;

constexpr int kGrainsSlack = 225 + kTodayBarSlack;  // longest day + 16

class BarFilesTest : public kxtest::CacheTree {
 protected:
  // `n` day bars from 2026-03-02 on, bar i with open 100 + i and close 200 + i.
  static std::vector<BARDATA> WriteDays(const char* code, int n) {
    std::vector<BARDATA> bars;
    PACKTIME date = MakePackTime(2026, 3, 2);
    // Open and close both carry i, so one price shows which bar was read.
    for (int i = 0; i < n; ++i, NextDay(date)) bars.push_back(Bar(date, 100u + i, 300, 50, 200u + i));
    WriteCacheFile(PathOf(kGrains, CacheFile::kDayBars, code), bars.data(), bars.size() * sizeof(BARDATA));
    return bars;
  }
};

TEST_F(BarFilesTest, ReadsTheNewestBarsWithRoomForToday) {
  WriteDays("A1", 10);
  struct Case {
    int wanted;
    int count;
    DWORD firstOpen;
  };
  // The limit includes the room for today: slack + 3 leaves three bars, the newest, with opens 107
  // to 109, and the bare slack leaves none. Zero sets no limit, and a limit beyond the file gives
  // all ten.
  const Case cases[] = {{0, 10, 100}, {kGrainsSlack, 0, 0}, {kGrainsSlack + 3, 3, 107}, {kGrainsSlack + 50, 10, 100}};
  for (const Case& c : cases) {
    BARDATA* bars = nullptr;
    int count = -1;
    ASSERT_EQ(ReadBarFile(kGrains, &bars, "A1", count, kBarFileDay, c.wanted), 1);
    EXPECT_EQ(count, c.count) << c.wanted;
    // The allocation must hold today's bars behind those read, even when none were read.
    EXPECT_GE(MemSize(bars), static_cast<SIZE_T>(c.count + kGrainsSlack) * sizeof(BARDATA));
    if (count > 0) EXPECT_EQ(bars[0].open, c.firstOpen);
    MemFree(bars);
  }
}

TEST_F(BarFilesTest, MissingFilesUnknownKindsAndSmallBuffers) {
  BARDATA* bars = nullptr;
  int count = -1;
  // A missing file counts as an empty series: the result is 1 and a block is still allocated.
  ASSERT_EQ(ReadBarFile(kGrains, &bars, "B2", count, kBarFileOneMinute, 0), 1);
  EXPECT_EQ(count, 0);
  EXPECT_GE(MemSize(bars), static_cast<SIZE_T>(kGrainsSlack) * sizeof(BARDATA));
  // From here on the arguments are refused with 0: a kind without a file, no buffer reference, an
  // unknown market.
  EXPECT_EQ(ReadBarFile(kGrains, &bars, "B2", count, 2, 0), 0);
  EXPECT_EQ(ReadBarFile(kGrains, nullptr, "B2", count, kBarFileDay, 0), 0);
  EXPECT_EQ(ReadBarFile(kGrains + 5, &bars, "B2", count, kBarFileDay, 0), 0);
  MemFree(bars);

  // A given block takes only the newest bars that fit.
  WriteDays("A1", 10);
  bars = static_cast<BARDATA*>(MemAlloc(4 * sizeof(BARDATA)));
  ASSERT_EQ(ReadBarFile(kGrains, &bars, "A1", count, kBarFileDay, 0), 1);
  // Room for four of ten bars keeps closes 206 to 209, in file order.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(bars[3].close, 209u);
  MemFree(bars);
}

TEST_F(BarFilesTest, DayBarWithTheOneBefore) {
  const std::vector<BARDATA> days = WriteDays("A1", 5);
  BARDATA previous{};
  BARDATA found{};
  ASSERT_TRUE(ReadDayBar(kGrains, "A1", days[3].time, previous, found));
  EXPECT_EQ(found.close, 203u);
  EXPECT_EQ(previous.close, 202u);
  ASSERT_TRUE(ReadDayBar(kGrains, "A1", days[0].time, previous, found));
  // The first bar has none before it, so its own open, 100, stands in for the previous close.
  EXPECT_EQ(previous.close, found.open);
  // The time must match exactly; one differing in a single bit finds no bar.
  EXPECT_FALSE(ReadDayBar(kGrains, "A1", days[0].time | 0x40, previous, found));
  EXPECT_FALSE(ReadDayBar(kGrains, "B2", days[0].time, previous, found));
  EXPECT_FALSE(ReadDayBar(kGrains, "", days[0].time, previous, found));
}

TEST_F(BarFilesTest, KLineHistoryReadsTheBaseFileOfThePeriod) {
  // Each base file holds a different number of bars, all on one day.
  const struct {
    CacheFile kind;
    int bars;
  } files[] = {{CacheFile::kOneMinuteBars, 12}, {CacheFile::kFiveMinuteBars, 9}, {CacheFile::kHourBars, 4}};
  // The counts 12, 9, 4 and the 15 days below differ, so a read from the wrong file shows up in
  // the number of bars.
  for (const auto& f : files) {
    std::vector<BARDATA> bars;
    for (int i = 1; i <= f.bars; ++i) bars.push_back(Bar(MakePackTime(2026, 12, 9, 9, i), 1, 1, 1, 1));
    WriteCacheFile(PathOf(kGrains, f.kind, "A1"), bars.data(), bars.size() * sizeof(BARDATA));
  }
  WriteDays("A1", 15);
  struct Case {
    int code, n;
    int count;
  };
  // Each count is the file's bars over the group size, rounded up: thirty minutes takes 9 / 6, so
  // 2, and N = 4 takes 12 / 4 = 3 from the one-minute file. The fifteen days run from Monday 2
  // March to Monday 16 March and so touch three weeks.
  const Case cases[] = {
      {kPeriodMinute, 1, 12},        {kPeriodThreeMinutes, 1, 4},  {kPeriodNMinutes, 4, 3},
      {kPeriodFiveMinutes, 1, 9},    {kPeriodThirtyMinutes, 1, 2}, {kPeriodNMinutes, 15, 3},
      {kPeriodSixtyMinutes, 1, 4},   {kPeriod240Minutes, 1, 1},    {kPeriodNMinutes, 120, 2},
      {kPeriodDay, 1, 15},           {kPeriodWeek, 1, 3},          {kPeriodNDays, 4, 4},
  };
  for (const Case& c : cases) {
    BARDATA* out = nullptr;
    int count = -1;
    int complete = -1;
    ASSERT_EQ(LoadKLineHistory(&out, kGrains, "A1", count, c.code, c.n, 2000, 0, 0, complete), 1) << c.code;
    EXPECT_EQ(count, c.count) << "code " << c.code << " N " << c.n;
    // Only N days reports an unfinished last bar here: 15 days in fours leave a group of three.
    EXPECT_EQ(complete, c.code == kPeriodNDays ? 0 : 1);
    // A block allocated by the loader has the full size whatever the number of bars, so later bars
    // can be added in place.
    EXPECT_GE(MemSize(out), static_cast<SIZE_T>(gMaxDataRecords + kTodayBarSlack) * sizeof(BARDATA));
    MemFree(out);
  }
  BARDATA* out = nullptr;
  int count = 0;
  int complete = 0;
  // Ticks have no base bar file, so the period itself is refused.
  EXPECT_EQ(LoadKLineHistory(&out, kGrains, "A1", count, kPeriodTicks, 1, 2000, 0, 0, complete), 0);
  EXPECT_EQ(LoadKLineHistory(&out, kGrains, "", count, kPeriodDay, 1, 2000, 0, 0, complete), 0);
  // Request id 0 asks for nothing, whether the load succeeded or was refused.
  EXPECT_TRUE(requester.requests.empty());
}

TEST_F(BarFilesTest, KLineHistoryKeepsTheNewestThatFitAndAsksForMore) {
  WriteDays("B2", 15);
  auto* out = static_cast<BARDATA*>(MemAlloc(5 * sizeof(BARDATA)));
  int count = 0;
  int complete = 0;
  ASSERT_EQ(LoadKLineHistory(&out, kGrains, "B2", count, kPeriodDay, 1, 2000, 1, 44, complete), 1);
  // The block holds five bars, so closes 210 to 214 remain of the fifteen.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(out[4].close, 214u);
  // A missing file reads nothing and still asks.
  ASSERT_EQ(LoadKLineHistory(&out, kGrains, "C3", count, kPeriodWeek, 1, 2000, 0, 45, complete), 1);
  EXPECT_EQ(count, 0);
  // The requests carry the instrument's index in its market, 1 for B2 and 2 for C3, not its code.
  // Only the first call passed 1 for `older`, hence the extra 1 in its entry.
  const std::vector<Request> expected = {{"history", kGrains, 1, kPeriodDay * 10000 + 10 + 1, 44},
                                         {"history", kGrains, 2, kPeriodWeek * 10000 + 10, 45}};
  EXPECT_EQ(requester.requests, expected);
  MemFree(out);
}

}  // namespace
