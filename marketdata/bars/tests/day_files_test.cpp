/*
 * Checks the loaders of the files that hold a single trading day: ticks, tick summary and minutes.
 * The tests write files into a test cache tree, load them through an instrument pointer, and
 * compare the records, the buffer and the requests recorded by the fixture. A file from before the
 * market's last roll must be deleted and read as empty. The last test covers files cut off inside
 * a record or header.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/containers/guarded_heap.h"
#include "marketdata/bars/day_files.h"
#include "marketdata/bars/day_series.h"
#include "marketdata/cache/tests/cache_tree.h"

namespace {

using kxtest::kGrains;
using kxtest::Request;
using kxtest::Utc;

class DayFilesTest : public kxtest::CacheTree {
 protected:
  static std::vector<TICKREC> Ticks(int n) {
    std::vector<TICKREC> ticks(static_cast<size_t>(n));
    // Minute and price both follow the index, so record 4 must have price 104.
    for (int i = 0; i < n; ++i) ticks[i] = TICKREC{MakePackTime(2026, 12, 10, 9, i), 100u + i, 1.0f + i, 0, 2, {}};
    return ticks;
  }
  void WriteTicks(CacheFile kind, int n) {
    const std::vector<TICKREC> ticks = Ticks(n);
    // B2 is the instrument at index 1, which the loads below address as STKPTR(kGrains, 0, 1).
    WriteCacheFile(PathOf(kGrains, kind, "B2"), ticks.data(), ticks.size() * sizeof(TICKREC));
  }
};

TEST_F(DayFilesTest, StaleDayFilesAreDeletedBeforeReading) {
  // The clock is Thursday 09:30 market time; the class rolled at 08:50.
  struct Case {
    SYSTEMTIME written;  // UTC; market time is 8 hours later
    bool kept;
  };
  // The second case tells the roll from midnight: 18:00 UTC plus 8 hours is 02:00 on the current
  // date, yet that is before 08:50 and the file must go.
  const Case cases[] = {
      {Utc(2026, 12, 10, 1, 0), true},    // 09:00 today
      {Utc(2026, 12, 9, 18, 0), false},   // 02:00 today, before the roll
      {Utc(2026, 12, 9, 1, 0), false},    // yesterday
  };
  for (const Case& c : cases) {
    const std::vector<TICKREC> ticks = Ticks(4);
    const std::string path = PathOf(kGrains, CacheFile::kTicks, "B2");
    WriteCacheFile(path, ticks.data(), ticks.size() * sizeof(TICKREC), c.written);
    void* buffer = nullptr;
    int n = -1;
    // A deleted file still gives 1, with no records; 0 is kept for calls that cannot be served.
    EXPECT_EQ(LoadTickSeries(&buffer, STKPTR(kGrains, 0, 1), n, 0), 1);
    EXPECT_EQ(n, c.kept ? 4 : 0) << c.written.wDay << " " << c.written.wHour;
    EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, c.kept);
    MemFree(buffer);
  }
}

TEST_F(DayFilesTest, LoadersReadTheFileAndAskForMore) {
  WriteTicks(CacheFile::kTicks, 5);
  WriteTicks(CacheFile::kTickSummary, 3);
  // The loader takes the buffer by address and may swap the block, so the old pointer must not be
  // kept.
  void* buffer = MemAlloc(2 * sizeof(TICKREC));  // too small: replaced
  int n = 0;
  ASSERT_EQ(LoadTickSeries(&buffer, STKPTR(kGrains, 0, 1), n, 7), 1);
  ASSERT_EQ(n, 5);
  EXPECT_GE(MemSize(buffer), 5 * sizeof(TICKREC));
  EXPECT_EQ(static_cast<TICKREC*>(buffer)[4].price, 104u);
  ASSERT_EQ(LoadTickSummarySeries(&buffer, STKPTR(kGrains, 0, 1), n, 8), 1);
  EXPECT_EQ(n, 3);
  // Missing files report an empty series and still ask; request id 0 never asks.
  ASSERT_EQ(LoadTickSeries(&buffer, STKPTR(kGrains, 0, 2), n, 9), 1);
  EXPECT_EQ(n, 0);
  TRADEHEADER header{};
  ASSERT_EQ(LoadMinuteSeries(&buffer, STKPTR(kGrains, 0, 2), n, header, 0), 1);
  // The list has three entries for four loads because the minute load passed request id 0.
  const std::vector<Request> expected = {
      {"ticks", kGrains, 1, 0, 7}, {"summary", kGrains, 1, 30, 8}, {"ticks", kGrains, 2, 0, 9}};
  EXPECT_EQ(requester.requests, expected);
  MemFree(buffer);
}

TEST_F(DayFilesTest, LoadersRefuseWithoutBufferOrInstrument) {
  WriteTicks(CacheFile::kTicks, 5);
  int n = 0;
  void* buffer = nullptr;
  EXPECT_EQ(LoadTickSeries(nullptr, STKPTR(kGrains, 0, 1), n, 1), 0);
  // Index 3 has no instrument, so the load is refused and, despite request id 1, nothing is asked
  // for.
  EXPECT_EQ(LoadTickSeries(&buffer, STKPTR(kGrains, 0, 3), n, 1), 0);
  EXPECT_EQ(CountTickFileOf(STKPTR(kGrains, 0, 3)), 0);
  EXPECT_EQ(CountTickFileOf(STKPTR(kGrains, 0, 1)), 5);
  EXPECT_TRUE(requester.requests.empty());

  // Makes the next allocation fail. The setting is undone before the checks, so that later
  // allocations work again.
  SetHeapFailAfter(0);
  n = -1;
  EXPECT_EQ(LoadTickSeries(&buffer, STKPTR(kGrains, 0, 1), n, 0), 0);
  SetHeapFailAfter(-1);
  // A failed load must clear the count, or a caller would trust the old -1 beside a null buffer.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(DayFilesTest, MinuteFileHeaderAndShortFiles) {
  // Laid out like the file, header first and records behind it, so one write from its start gives
  // a file of any length.
  struct {
    TRADEHEADER header;
    TRADEREC records[3];
  } file{{10, 20, 3000, 77}, {{3000, 1, 5, 3000, 3000, 3000, 3000}, {3010, 4, 6, 12000, 3000, 3010, 2990}, {}}};
  const std::string path = PathOf(kGrains, CacheFile::kMinutes, "A1");
  WriteCacheFile(path, &file, kTradeHeaderSize + 2 * kTradeRecSize + 5);  // a torn third record
  // Only whole records count, so the five stray bytes are ignored.
  EXPECT_EQ(CountMinuteFile(kGrains, 0), 2);
  TRADEREC records[4] = {};
  TRADEHEADER header{};
  // On input n is the room in the array, on return the number of records read: 4 becomes 2.
  int n = 4;
  ASSERT_EQ(ReadMinuteFile(kGrains, records, 0, n, header), 1);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(header.prevClose, 3000u);
  EXPECT_EQ(records[1].low, 2990u);

  // Too short for a whole header. The read still returns 1 but leaves n and the header as the
  // caller set them, whereas a missing file returns 0.
  WriteCacheFile(path, &file, 12);
  EXPECT_EQ(CountMinuteFile(kGrains, 0), 0);
  header = TRADEHEADER{1, 1, 1, 1};
  n = 5;
  EXPECT_EQ(ReadMinuteFile(kGrains, records, 0, n, header), 1);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(header.prevClose, 1u);
  (void)DeleteFileA(path.c_str());  // may be absent
  EXPECT_EQ(ReadMinuteFile(kGrains, records, 0, n, header), 0);
}

}  // namespace
