/*
 * Checks which requests the history, tick, base index, weights and news calls put on the global
 * queue, and what they do to the cached file beforehand. The usual path is to write a cache file
 * with a chosen write time, call the request function, and compare the requests that reached the
 * send side, collected in `sent`. The write time set against the market's date decides whether a
 * file is kept, trimmed or deleted, so the dates in each test matter more than the contents. The
 * queue, the news index and the record limit are globals, so the tests empty or restore them as
 * they go.
 */
#include <gtest/gtest.h>

#include "feed/requests/request_operations.h"
#include "feed/replies/tests/reply_tree.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/bars/max_data_records.h"

namespace {

using namespace kxtest;

// Index of the instrument in the grains market. The calls take this index, while the sent requests
// and the file names carry its code "A1".
constexpr int kA1 = 0;

// Thursday 10 December 2026, 09:30 Beijing time: the grains market (Beijing
// time, roll 08:50) is on its market date, past the roll.
class RequestOperationsTest : public ReplyTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReplyTree::SetUp());
    // Day history is not asked for without this right, so it is granted before each test and taken
    // away only where its absence is tested.
    gReplySinks.hasMarketRight = [](int, int) { return true; };
  }
  std::string File(CacheFile kind) { return PathOf(kGrains, kind, "A1"); }
  // Writes one bar per given day of December 2026. The write time is in UTC, eight hours behind
  // the market: 01:00 UTC on the 10th is 09:00 in Beijing, just past the 08:50 roll.
  void WriteDays(std::initializer_list<int> days, const SYSTEMTIME& written) {
    std::vector<BARDATA> bars;
    for (int d : days) bars.push_back(Bar(MakePackTime(2026, 12, d), 1, 1, 1, 1));
    WriteCacheFile(File(CacheFile::kDayBars), bars.data(), bars.size() * sizeof(BARDATA), written);
  }
  std::vector<SentRequest> Ask(int period, int n, bool older) {
    sent.clear();
    RequestHistory(kGrains, kA1, period, n, older, 1);
    // Without this the request would stay in flight, and the next identical one would be dropped
    // as a duplicate. The reset leaves `sent` alone, so it can still be returned.
    gReqQueue.ResetRequestQueue();
    return sent;
  }
  // A zero bound is an open end: with both at zero the whole history is asked for.
  static SentRequest History(DWORD kind, DWORD fileKind, DWORD from, DWORD until) {
    return {kind, fileKind, kGrains, "A1", from, until};
  }
};

TEST_F(RequestOperationsTest, PeriodsChooseTheirBarFile) {
  struct Case {
    int period;
    int n;
    DWORD kind;
    DWORD fileKind;
  };
  // Period 3 takes its bar length from n: 120 goes to file kind 7, 15 to the five-minute bars of
  // kind 4, and 7, which is no multiple of five, to the one-minute bars of kind 1. No bars are
  // stored yet, so both bounds are expected to be zero.
  const std::vector<Case> cases = {{3, 120, 6, 7}, {3, 15, 6, 4}, {3, 7, 6, 1}, {0, 0, 6, 1},  {2, 0, 6, 1},
                                   {4, 0, 6, 4},   {6, 0, 6, 4},  {7, 0, 6, 7}, {13, 0, 6, 7}, {14, 0, 6, 7},
                                   {8, 0, 7, 8},   {11, 0, 7, 8}, {12, 5, 7, 8}, {20, 0, 6, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(Ask(c.period, c.n, false), (std::vector{History(c.kind, c.fileKind, 0, 0)})) << c.period << "/" << c.n;
  gReplySinks.hasMarketRight = [](int, int) { return false; };
  EXPECT_TRUE(Ask(8, 0, false).empty());
}

TEST_F(RequestOperationsTest, DayHistoryIsTrimmedWhenStaleAndAskedOncePerDay) {
  // Three days written yesterday: all dropped, everything asked.
  WriteDays({1, 2, 3}, Utc(2026, 12, 9, 3, 0));
  EXPECT_EQ(Ask(8, 0, false), (std::vector{History(7, 8, 0, 0)}));
  // The trim takes up to five bars and only three were there. The file is left empty, not deleted,
  // which would read as "<missing>".
  EXPECT_EQ(ReadBytes(File(CacheFile::kDayBars)), "");

  // Written today up to yesterday: current, nothing asked.
  WriteDays({7, 8, 9}, Utc(2026, 12, 10, 1, 0));
  EXPECT_TRUE(Ask(8, 0, false).empty());

  // Eight days written on an earlier day: the last five go, the rest continues.
  WriteDays({1, 2, 3, 4, 7, 8, 9, 10}, Utc(2026, 12, 8, 3, 0));
  // Days 4, 7, 8, 9 and 10 are cut and 1 to 3 stay, so the request continues from the 4th, the day
  // after the last bar kept.
  EXPECT_EQ(Ask(8, 0, false), (std::vector{History(7, 8, MakePackTime(2026, 12, 4), 0)}));
  EXPECT_EQ(ReadBytes(File(CacheFile::kDayBars)).size(), 3 * sizeof(BARDATA));
  // The request alone does not count as fetched; a merged reply does.
  EXPECT_EQ(Ask(8, 0, false).size(), 1u);
  // Reply type 12 answers history requests. Its body names the file kind (8), the market and the
  // code before the bars, so it can be merged although Ask has already emptied the queue.
  const BARDATA bar = Bar(MakePackTime(2026, 12, 9), 1, 1, 1, 1);
  ASSERT_EQ(Dispatch(12, Bytes{8, kGrains} + Field("A1", 8) + U32(0) + BytesOf(std::vector{bar})), 0);
  EXPECT_TRUE(Ask(8, 0, false).empty());
}

// The server may have nothing newer than the file: that answer brings the
// file up to date as much as one with bars, so the day's later requests leave
// it alone. An answer for older bars says nothing about newer ones.
TEST_F(RequestOperationsTest, AnAnswerWithoutBarsCountsAsFetchedOnlyForNewerBars) {
  const struct {
    const char* name;
    bool older;
    size_t laterRequests;
  } cases[] = {{"newer", false, 0}, {"older", true, 1}};
  for (const auto& c : cases) {
    WriteDays({1, 2, 3, 4, 7, 8, 9, 10}, Utc(2026, 12, 8, 3, 0));
    sent.clear();
    // Ask would reset the queue, but here the request must still be in flight when the answer
    // comes. Both cases send the same reply bytes, so the difference has to come from what was
    // asked.
    RequestHistory(kGrains, kA1, 8, 0, c.older, 1);
    ASSERT_EQ(sent.size(), 1u) << c.name;
    ASSERT_EQ(Dispatch(12, Bytes{8, kGrains} + Field("A1", 8) + U32(0)), 0) << c.name;
    ASSERT_EQ(gReqQueue.InFlightCount(), 0) << c.name;
    EXPECT_EQ(Ask(8, 0, false).size(), c.laterRequests) << c.name;
    if (!c.older) EXPECT_EQ(ReadBytes(File(CacheFile::kDayBars)).size(), 3 * sizeof(BARDATA));
  }
}

TEST_F(RequestOperationsTest, StaleIntradayFilesLoseTheirLastDay) {
  auto minutes = [](int day, int count) {
    std::vector<BARDATA> bars;
    // Bar i stands i minutes after midnight: i = 61 gives 01:01.
    for (int i = 0; i < count; ++i) bars.push_back(Bar(MakePackTime(2026, 12, day, i / 60, i % 60), 1, 1, 1, 1));
    return bars;
  };
  struct Case {
    const char* name;
    std::vector<BARDATA> stored;
    size_t kept;
  };
  std::vector<BARDATA> twoDays = minutes(7, 3);
  const std::vector<BARDATA> lastDay = minutes(8, 2);
  twoDays.insert(twoDays.end(), lastDay.begin(), lastDay.end());
  // A whole day is dropped, not a fixed number of bars. Three bars of the 7th survive the loss of
  // the 8th, while a file that holds one day ends up empty, even with 1441 bars, one more than a
  // day has minutes.
  const std::vector<Case> cases = {
      {"a single bar", minutes(8, 1), 0},
      {"two days", twoDays, 3},
      {"one long day", minutes(8, 1441), 0},
  };
  const std::string path = File(CacheFile::kOneMinuteBars);
  for (const Case& c : cases) {
    // 11:00 in Beijing on the 9th, a day before the market date, which makes the file stale.
    WriteCacheFile(path, c.stored.data(), c.stored.size() * sizeof(BARDATA), Utc(2026, 12, 9, 3, 0));
    Ask(1, 0, false);
    EXPECT_EQ(ReadBytes(path).size(), c.kept * sizeof(BARDATA)) << c.name;
  }
}

TEST_F(RequestOperationsTest, OlderHistoryAsksUntilJustBeforeTheFirstBar) {
  WriteDays({3, 4}, Utc(2026, 12, 10, 1, 0));
  // The file is current, so nothing is trimmed. The first bar is the 3rd, and day bars step back
  // by one day to the 2nd.
  EXPECT_EQ(Ask(8, 0, true), (std::vector{History(7, 8, 0, MakePackTime(2026, 12, 2))}));

  const BARDATA midnight = Bar(MakePackTime(2026, 12, 1, 0, 0), 1, 1, 1, 1);
  WriteCacheFile(File(CacheFile::kOneMinuteBars), &midnight, sizeof midnight, Utc(2026, 12, 10, 1, 0));
  // Minute bars step back by one minute, here across both midnight and the end of the month.
  EXPECT_EQ(Ask(1, 0, true), (std::vector{History(6, 1, 0, MakePackTime(2026, 11, 30, 23, 59))}));

  const int saved = gMaxDataRecords;
  // The day file already holds two bars, so at a limit of two there is no room for older ones and
  // nothing is asked.
  gMaxDataRecords = 2;
  EXPECT_TRUE(Ask(8, 0, true).empty());
  gMaxDataRecords = saved;
}

TEST_F(RequestOperationsTest, TicksAreAskedInFullWhenStaleAndContinuedOnlyOnATradingDay) {
  const std::vector<TICKREC> ticks(3, TICKREC{MakePackTime(2026, 12, 10, 9, 0), 500, 9.0f, 0, 0, {}});
  const std::string path = File(CacheFile::kTicks);
  auto ask = [&] {
    sent.clear();
    RequestTicks(kGrains, kA1, 1);
    gReqQueue.ResetRequestQueue();
    return sent;
  };
  EXPECT_EQ(ask(), (std::vector<SentRequest>{{14, 0, kGrains, "A1", 0, 0}}));

  // Three ticks of 20 bytes each.
  WriteCacheFile(path, ticks.data(), 60, Utc(2026, 12, 9, 3, 0));
  EXPECT_EQ(ask(), (std::vector<SentRequest>{{14, 0, kGrains, "A1", 0, 0}}));
  // A stale tick file is deleted outright, where stale bar files are only trimmed, so the request
  // before this starts from zero.
  EXPECT_EQ(ReadBytes(path), "<missing>");

  WriteCacheFile(path, ticks.data(), 60, Utc(2026, 12, 10, 1, 10));
  // The start is the number of ticks already held, not a time. The held ticks are also loaded,
  // which is how the quote gets its last price of 500.
  EXPECT_EQ(ask(), (std::vector<SentRequest>{{14, 0, kGrains, "A1", 3, 0}}));
  EXPECT_EQ(gMarkets[kGrains]->quotes[kA1].last, 500u);

  SetClock(2026, 12, 12, 1, 30);  // Saturday
  // The market keeps its own time, so moving the clock is not enough. The file is from the same
  // morning, and with no trading on a Saturday there is nothing to continue.
  gMarkets[kGrains]->SetMarketTime(gClock);
  WriteCacheFile(path, ticks.data(), 60, Utc(2026, 12, 12, 1, 10));
  EXPECT_TRUE(ask().empty());
}

TEST_F(RequestOperationsTest, BaseIndexServesShortSectionsLocallyAndSizesLongOnes) {
  (void)CreateDirectoryA("..\\data\\CZCE\\base", nullptr);  // may exist already
  const std::string block(512, 'b');
  auto ask = [&](int section) {
    sent.clear();
    RequestBaseIndex(kGrains, kA1, section, 1);
    gReqQueue.ResetRequestQueue();
    return sent;
  };
  // The file name is the code followed by the section number: A11 is section 1 of A1, and A13 is
  // section 3.
  WriteCacheFile("..\\data\\CZCE\\base\\A11.idx", block.data(), block.size());
  WriteCacheFile("..\\data\\CZCE\\base\\A13.idx", block.data(), block.size());
  EXPECT_TRUE(ask(1).empty());
  // Section 3 is asked for although its file is there. The request carries the section and then 2,
  // for the 512 bytes held.
  EXPECT_EQ(ask(3), (std::vector<SentRequest>{{35, 0, kGrains, "A1", 3, 2}}));
  WriteCacheFile("..\\data\\CZCE\\base\\A11.idx", block.data(), block.size(), Utc(2026, 12, 8, 3, 0));
  EXPECT_EQ(ask(1), (std::vector<SentRequest>{{35, 0, kGrains, "A1", 1, 0}}));
  EXPECT_EQ(ReadBytes("..\\data\\CZCE\\base\\A11.idx"), "<missing>");
}

TEST_F(RequestOperationsTest, WeightsAreAskedAgainOnlyForAnotherTradingDay) {
  (void)CreateDirectoryA("..\\data\\CZCE\\weight", nullptr);  // may exist already
  const char path[] = "..\\data\\CZCE\\weight\\A1.wgt";
  auto ask = [&] {
    sent.clear();
    RequestWeights(kGrains, kA1, 1);
    gReqQueue.ResetRequestQueue();
    return sent;
  };
  // One byte is enough, since the write time alone decides: 09:00 on the market date is kept, and
  // 11:00 the day before is deleted and asked for again.
  WriteCacheFile(path, "w", 1, Utc(2026, 12, 10, 1, 0));
  EXPECT_TRUE(ask().empty());
  WriteCacheFile(path, "w", 1, Utc(2026, 12, 9, 3, 0));
  EXPECT_EQ(ask(), (std::vector<SentRequest>{{13, 0, kGrains, "A1", 0, 0}}));
  EXPECT_EQ(ReadBytes(path), "<missing>");
}

TEST_F(RequestOperationsTest, NewsListsPageFromTheIndex) {
  auto ask = [&](bool older, int type) {
    sent.clear();
    RequestNewsList(older, type);
    gReqQueue.ResetRequestQueue();
    return sent;
  };
  EXPECT_EQ(ask(false, 0), (std::vector<SentRequest>{{9, 0, 0, "", 0, 0}}));
  EXPECT_EQ(ask(true, 2), (std::vector<SentRequest>{{9, 0, 2, "", 0, 0}}));  // nothing held: newer instead
  gNewsIndex.Load();
  for (DWORD id : {5u, 9u}) {
    // The item stores its type shifted left by one bit, so type 2 is stored as 4.
    NEWSITEM item{2 << 1, 0, id, "t"};
    gNewsIndex.Insert(item, false);
  }
  // With ids 5 and 9 held, newer items are asked from 9 + 1 = 10 and older ones from 5 - 1 = 4,
  // the last field being 1 for older. The news type travels in the field that otherwise holds the
  // market.
  EXPECT_EQ(ask(false, 2), (std::vector<SentRequest>{{9, 0, 2, "", 10, 0}}));
  EXPECT_EQ(ask(true, 2), (std::vector<SentRequest>{{9, 0, 2, "", 4, 1}}));
  gNewsIndex.count = 0;
}

}  // namespace
