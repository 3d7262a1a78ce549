/*
 * Exercises the per-instrument trend history through real files. Most tests write a downloaded day
 * file, merge it with StoreTrendDay, then look days up again or inspect the raw bytes and size of
 * the history. Others damage the file by hand to see what a lookup cuts off and what the next
 * merge repairs. Lookups are not passive here: one that meets a foreign header or a bad block
 * shortens the file, so the order of reads within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marketdata/cache/cache_file_time.h"
#include "marketdata/bars/trend_history.h"
#include "marketdata/cache/tests/cache_tree.h"

namespace {

using kxtest::kMetals;
using kxtest::kStocks;
using kxtest::ReadBytes;
using kxtest::Request;

constexpr int kStockRecords = 241;  // 240 minutes and the opening
// 465 minutes and the opening; a full day of metals.
constexpr int kMetalRecords = 466;
constexpr PACKTIME kDay1 = MakePackTime(2026, 12, 7);
constexpr PACKTIME kDay2 = MakePackTime(2026, 12, 8);
constexpr PACKTIME kDay3 = MakePackTime(2026, 12, 9);

class TrendHistoryTest : public kxtest::CacheTree {
 protected:
  // A downloaded day whose minute k has price base + k, volume k and amount 1000 + k.
  static void WriteDay(int market, PACKTIME date, int records, DWORD base) {
    std::vector<TRENDMIN> day(static_cast<size_t>(records));
    for (int k = 0; k < records; ++k) {
      // The rising price and amount let a test tell from one value which minute and which download
      // a record came from.
      day[k] = TRENDMIN{base + k, static_cast<float>(k), 1000.0f + k};
    }
    char path[MAX_PATH];
    WriteCacheFile(TrendDayFilePath(*gMarkets[market], "A1", date, path, sizeof path), day.data(),
                   day.size() * sizeof(TRENDMIN));
  }
  // Returns an empty vector when the day is not found. The lookup may also truncate the history,
  // which several tests rely on.
  static std::vector<TRENDMIN> Read(int market, PACKTIME date) {
    std::vector<TRENDMIN> day(kMaxDayRecords);
    int count = 0;
    if (!ReadTrendDayFromFile(market, 0, date, day.data(), kMaxDayRecords, count)) return {};
    day.resize(static_cast<size_t>(count));
    return day;
  }
  static std::string History(int market) { return PathOf(market, CacheFile::kTrendHistory, "A1"); }
  static DWORD HistorySize(int market) { return static_cast<DWORD>(ReadBytes(History(market)).size()); }
  // File length for n day blocks: a 4-byte header, then a 4-byte date and 12 bytes per record.
  // With 241 records a block takes 2896 bytes, so three blocks make 8692.
  static DWORD Blocks(int records, int n) { return 4 + static_cast<DWORD>(n) * (4 + 12 * records); }
};

TEST_F(TrendHistoryTest, DaysAreKeptInDateOrderOneBlockPerDate) {
  const STKPTR a1(kStocks, 0, 0);
  // The four stores take each path of the merge: first block, append at the end, insert in front,
  // and replacement of an existing date.
  for (const auto& [date, base] : {std::pair{kDay2, 200u}, {kDay3, 300u}, {kDay1, 100u}, {kDay2, 250u}}) {
    WriteDay(kStocks, date, kStockRecords, base);
    ASSERT_TRUE(StoreTrendDay(a1, date));
  }
  EXPECT_EQ(HistorySize(kStocks), Blocks(kStockRecords, 3));
  const std::string bytes = ReadBytes(History(kStocks));
  // Block b starts at 4 + b * 2896, with its date in the first four bytes.
  const DWORD blockSize = 4 + 12 * kStockRecords;
  for (int b = 0; b < 3; ++b) {
    PACKTIME date;
    memcpy(&date, bytes.data() + 4 + b * blockSize, 4);
    EXPECT_EQ(date, (std::vector<PACKTIME>{kDay1, kDay2, kDay3}[b]));
  }
  for (const auto& [date, base] : {std::pair{kDay1, 100u}, {kDay2, 250u}, {kDay3, 300u}}) {
    // A time of 10:30 is added because a lookup compares dates alone. The second day must show
    // base 250, from the later download: its last price is 250 + 240 = 490.
    const std::vector<TRENDMIN> day = Read(kStocks, date | MakePackTime(0, 0, 0, 10, 30));
    ASSERT_EQ(day.size(), static_cast<size_t>(kStockRecords));
    EXPECT_EQ(day[kStockRecords - 1].price, base + kStockRecords - 1);
  }
  // One date before the first block and one after the last; both are settled without a binary
  // search.
  EXPECT_TRUE(Read(kStocks, MakePackTime(2026, 12, 6)).empty());
  EXPECT_TRUE(Read(kStocks, MakePackTime(2026, 12, 10)).empty());
}

TEST_F(TrendHistoryTest, LookupInsideALongHistory) {
  const STKPTR a1(kStocks, 0, 0);
  PACKTIME date = MakePackTime(2026, 1, 1);
  std::vector<PACKTIME> stored;
  // Every second date is stored, so each stored date is followed by a gap that a lookup must not
  // mistake for a neighbour.
  for (int d = 0; d < 40; ++d, NextDay(date), NextDay(date)) {
    // Ten records are enough, since the store fills each day up to 241; the size check at the end
    // counts full blocks.
    WriteDay(kStocks, date, 10, 1000 + d);
    ASSERT_TRUE(StoreTrendDay(a1, date));
    stored.push_back(date);
  }
  for (size_t d = 0; d < stored.size(); ++d) {
    const std::vector<TRENDMIN> day = Read(kStocks, stored[d]);
    ASSERT_FALSE(day.empty()) << d;
    EXPECT_EQ(day[0].price, 1000 + d);
    PACKTIME between = stored[d];
    NextDay(between);
    // Between two blocks the search stops once the neighbouring date lies on the other side of the
    // wanted one. After the last stored date, the check of the last block ends it.
    EXPECT_TRUE(Read(kStocks, between).empty()) << d;
  }
  EXPECT_EQ(HistorySize(kStocks), Blocks(kStockRecords, 40));
}

TEST_F(TrendHistoryTest, MissingMinutesRepeatTheLastPrice) {
  // Half a day of metals (level values carried), with a minute that has no price.
  std::vector<TRENDMIN> half(kMetalRecords / 2);
  // 233 records, priced 500 to 732. Minute 10 then loses its price, so it must take 509 and amount
  // 7009 from minute 9.
  for (size_t k = 0; k < half.size(); ++k) half[k] = TRENDMIN{500u + static_cast<DWORD>(k), 2, 7000.0f + k};
  half[10].price = 0;
  char path[MAX_PATH];
  WriteCacheFile(TrendDayFilePath(*gMarkets[kMetals], "A1", kDay1, path, sizeof path), half.data(),
                 half.size() * sizeof(TRENDMIN));
  ASSERT_TRUE(StoreTrendDay(STKPTR(kMetals, 0, 0), kDay1));
  const std::vector<TRENDMIN> day = Read(kMetals, kDay1);
  ASSERT_EQ(day.size(), static_cast<size_t>(kMetalRecords));
  EXPECT_EQ(day[10].price, 509u);
  EXPECT_EQ(day[10].volume, 0);
  EXPECT_EQ(day[10].amount, 7009.0f);
  // Record 232, with price 732 and amount 7232; minutes 233 to 465 must repeat both.
  const TRENDMIN& last = half.back();
  for (int k = static_cast<int>(half.size()); k < kMetalRecords; ++k) {
    ASSERT_EQ(day[k].price, last.price) << k;
    ASSERT_EQ(day[k].volume, 0) << k;
    ASSERT_EQ(day[k].amount, last.amount) << k;
  }

  // Amounts of a market that sums them are zero in the filled minutes.
  WriteDay(kStocks, kDay1, 3, 40);
  ASSERT_TRUE(StoreTrendDay(STKPTR(kStocks, 0, 0), kDay1));
  const std::vector<TRENDMIN> stocks = Read(kStocks, kDay1);
  ASSERT_EQ(stocks.size(), static_cast<size_t>(kStockRecords));
  // Three records priced 40, 41 and 42, so the last price is carried to the end of the day while
  // the amount is not.
  EXPECT_EQ(stocks[kStockRecords - 1].price, 42u);
  EXPECT_EQ(stocks[kStockRecords - 1].amount, 0);
}

TEST_F(TrendHistoryTest, AnEmptyDownloadLeavesTheHistoryAlone) {
  const STKPTR a1(kStocks, 0, 0);
  WriteDay(kStocks, kDay1, kStockRecords, 100);
  ASSERT_TRUE(StoreTrendDay(a1, kDay1));
  const std::string before = ReadBytes(History(kStocks));
  char path[MAX_PATH];
  TrendDayFilePath(*gMarkets[kStocks], "A1", kDay2, path, sizeof path);
  // Both sizes are below one 12-byte record. The file is written anew in each pass because the
  // refused store deletes it.
  for (const size_t size : {size_t{0}, size_t{11}}) {
    WriteCacheFile(path, "\1\2\3\4\5\6\7\1\2\3\4", size);
    EXPECT_FALSE(StoreTrendDay(a1, kDay2));
    EXPECT_EQ(ReadBytes(History(kStocks)), before);
  }
  EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
}

TEST_F(TrendHistoryTest, ForeignHeaderEmptiesTheHistory) {
  // A history written for 225-minute sessions read for a 240-minute class.
  std::string foreign(Blocks(226, 1), '\0');
  const DWORD header = 226;
  // The file is 2720 bytes with a valid date, so the header alone, 226 against 241, makes the
  // lookup reject it.
  memcpy(foreign.data(), &header, 4);
  memcpy(foreign.data() + 4, &kDay1, 4);
  WriteCacheFile(History(kStocks), foreign.data(), foreign.size());
  EXPECT_TRUE(Read(kStocks, kDay1).empty());
  // The failed lookup cut the file to nothing, which is why the foreign bytes are written again
  // before the store below.
  EXPECT_EQ(HistorySize(kStocks), 0u);

  // Storing into it starts the history afresh.
  WriteCacheFile(History(kStocks), foreign.data(), foreign.size());
  WriteDay(kStocks, kDay2, kStockRecords, 1);
  ASSERT_TRUE(StoreTrendDay(STKPTR(kStocks, 0, 0), kDay2));
  EXPECT_EQ(HistorySize(kStocks), Blocks(kStockRecords, 1));
  EXPECT_FALSE(Read(kStocks, kDay2).empty());
}

TEST_F(TrendHistoryTest, TornTailIsCutAndRepaired) {
  const STKPTR a1(kStocks, 0, 0);
  for (const PACKTIME date : {kDay1, kDay2, kDay3}) {
    WriteDay(kStocks, date, kStockRecords, 10);
    ASSERT_TRUE(StoreTrendDay(a1, date));
  }
  // The last block's date is garbage and half a block trails the file.
  std::string bytes = ReadBytes(History(kStocks));
  const DWORD garbage = 0xFFFFFFFF;
  // Offset 5796 is the start of the third block. The 100 extra bytes are less than a block, so the
  // reader still counts three.
  memcpy(bytes.data() + Blocks(kStockRecords, 2), &garbage, 4);
  bytes.append(100, '\x33');
  WriteCacheFile(History(kStocks), bytes.data(), bytes.size());

  EXPECT_FALSE(Read(kStocks, kDay1).empty());  // the first block answers before the tail is looked at
  EXPECT_TRUE(Read(kStocks, kDay2).empty());   // the damaged last block is cut off
  EXPECT_EQ(HistorySize(kStocks), Blocks(kStockRecords, 2));
  // The same lookup now succeeds: after the cut the second day is the last block and is found at
  // once.
  EXPECT_FALSE(Read(kStocks, kDay2).empty());

  // A torn block after the last complete one is overwritten by the next merge.
  bytes = ReadBytes(History(kStocks));
  // With 50 stray bytes the store still counts two whole blocks and puts the new one at offset
  // 5796, over them.
  bytes.append(50, '\x44');
  WriteCacheFile(History(kStocks), bytes.data(), bytes.size());
  WriteDay(kStocks, kDay3, kStockRecords, 30);
  ASSERT_TRUE(StoreTrendDay(a1, kDay3));
  EXPECT_EQ(HistorySize(kStocks), Blocks(kStockRecords, 3));
  EXPECT_EQ(Read(kStocks, kDay3).at(0).price, 30u);
}

TEST_F(TrendHistoryTest, HistoryIsStampedWithTheProgramClock) {
  WriteDay(kStocks, kDay1, kStockRecords, 100);
  // The stamp is taken during the store, so the clock has to be set before it.
  gClock = MakePackTime(2026, 12, 10, 3, 4);
  ASSERT_TRUE(StoreTrendDay(STKPTR(kStocks, 0, 0), kDay1));
  const HANDLE file = CreateFileA(History(kStocks).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
  PACKTIME written = 0;
  EXPECT_TRUE(GetPackedWriteTime(file, written));
  CloseHandle(file);
  EXPECT_EQ(written, gClock);
}

TEST_F(TrendHistoryTest, MissingDayIsAskedForWithItsDate) {
  std::vector<TRENDMIN> day(kMaxDayRecords);
  int count = 0;
  // Request id 0 means look without asking, so this call must leave no request behind.
  EXPECT_EQ(LoadTrendDay(STKPTR(kStocks, 0, 1), kDay2 | 0x155, day.data(), kMaxDayRecords, count, 0), 0);
  EXPECT_EQ(LoadTrendDay(STKPTR(kStocks, 0, 1), kDay2 | 0x155, day.data(), kMaxDayRecords, count, 12), 0);
  // Exactly one request, from the call with id 12. Its date has lost the 0x155, which lies in the
  // time bits.
  EXPECT_EQ(requester.requests, (std::vector<Request>{{"trend", kStocks, 1, kDay2, 12}}));
  // A buffer too small for the day is not written.
  WriteDay(kStocks, kDay1, kStockRecords, 100);
  ASSERT_TRUE(StoreTrendDay(STKPTR(kStocks, 0, 0), kDay1));
  // One record short of the 241 needed: the lookup returns before it reads a block.
  EXPECT_EQ(ReadTrendDayFromFile(kStocks, 0, kDay1, day.data(), kStockRecords - 1, count), 0);
}

}  // namespace
