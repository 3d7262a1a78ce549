/*
 * Runs the request client over a live link to a test server and checks what ends up in cache
 * files, market tables and notices. Requests go into the global queue, pumping messages moves the
 * link, and each reply is stored and then announced to the frame window. Tests arm the link's
 * select, queue their requests, wait in QueueDrained and only then look at the results. The name
 * table download is the exception, as it reads its replies itself. Expected contents come mostly
 * from the same generated data that the server answers with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "feed/link/normal_clnt.h"
#include "feed/requests/request_hooks.h"
#include "feed/requests/request_operations.h"
#include "feed/login/session_credentials.h"
#include "feed/replies/tests/reply_tree.h"
#include "feed/replies/tests/data_server_tree.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/instruments/name_table_source.h"
#include "platform/testing/input/driver.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/login_server.h"

namespace {

using namespace kxtest;
using platform::testing::PumpUntil;

// Limits both the blocking reads and the message pumping, so a server that stays silent makes a
// test fail instead of hang.
constexpr int kPatienceMs = 10000;
constexpr int kMetals = 0;
constexpr int kForex = 3;

// The request client on a link to a test server that plays the data server
// over the generated universe, whose markets are loaded from the cache.
class RequestServerTest : public DataServerTree<NoticeRecorder> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DataServerTree::SetUp());
    client_.SetBlockingReadTimeout(kPatienceMs);
  }

  // Then the notices posted by the last replies are delivered too.
  bool QueueDrained() {
    // Both counts have to reach zero, because a request can still be waiting for room or for the
    // link while none is in flight. On a timeout this is false, and the callers stop there.
    const bool drained =
        PumpUntil([] { return gReqQueue.InFlightCount() == 0 && gReqQueue.WaitingCount() == 0; }, kPatienceMs);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    return drained;
  }
  // The reply types announced with WM_DATA_ARRIVED.
  std::set<int> ArrivedTypes() const {
    // The reply type is in the upper half of wParam. Being a set, this shows that a type was
    // announced but not how often.
    std::set<int> types;
    for (const Notice& n : frame_->notices)
      if (n.id == WM_DATA_ARRIVED) types.insert(static_cast<int>(n.wParam >> 16));
    return types;
  }
  int IndexOf(int market, const char* code) { return gMarkets[market]->FindInstrumentIndex(code); }
};

TEST_F(RequestServerTest, NameTablesDownloadBlockingWithTheSecondCodes) {
  for (int market : {kMetals, kForex}) {
    TMarketData& table = *gMarkets[market];
    // Empties the table in memory, so that the names counted below come from the download and not
    // from the cache.
    table.count = 0;
    const std::vector<uint8_t> names = universe_.NameTable(market);
    // Each name record takes 32 bytes, and the call returns the number of records.
    ASSERT_EQ(gNameTableSource->DownloadNameTable(table), static_cast<int>(names.size() / 32)) << market;
    char path[MAX_PATH];
    EXPECT_EQ(ReadBytes(table.TableFilePath("nametbl", path, sizeof path)).size(), names.size());
  }
  char path[MAX_PATH];
  const std::string extras = ReadBytes(gMarkets[kForex]->TableFilePath("nametble", path, sizeof path));
  // The second codes are kept in a file of their own with 7 bytes per instrument, of which the
  // first six are compared below.
  ASSERT_EQ(extras.size(), static_cast<size_t>(gMarkets[kForex]->count) * 7);
  EXPECT_EQ(extras.substr(0, 6), "X00001");
}

TEST_F(RequestServerTest, EveryRequestKindIsAnsweredStoredAndAnnounced) {
  ASSERT_EQ(client_.RearmSelect(), 1);
  const testserver::Instrument& first = universe_.markets()[kMetals].instruments[0];
  const int index = IndexOf(kMetals, first.code.c_str());
  ASSERT_GE(index, 0);
  gNewsIndex.Load();

  // Far more requests than the two that may be in flight, so most of them wait their turn. The two
  // history requests need different requesters, or the later one could replace the earlier while
  // it waits.
  RequestHistory(kMetals, index, 8, 0, false, 1);
  RequestHistory(kMetals, index, 4, 0, false, 2);
  RequestTrades(kMetals, index, 3);
  RequestTicks(kMetals, index, 4);
  RequestTickSummary(kMetals, index, 1, 5);
  RequestTrend(kMetals, index, MakePackTime(2026, 12, 10), 6);
  RequestWeights(kMetals, index, 7);
  RequestInstrumentInfo(kMetals, index);
  RequestBaseIndex(kMetals, index, 3, 8);
  RequestBaseText(kMetals, index, 3, "章节", 0, 0, 9);
  RequestNoteList(2);
  RequestSystemMessages();
  RequestRealtimeMessages(3);
  RequestNewsList(false, 0);
  // The queue takes over this list, so it is not deleted here.
  auto* list = new EArray<STKMS>(4);
  list->Add(STKMS{kMetals, static_cast<WORD>(index)});
  RequestQuoteSnapshot(list);
  ASSERT_TRUE(QueueDrained());

  const std::vector<uint8_t> days = data_->DayBars(kMetals, 0);
  char path[MAX_PATH];
  CacheFilePath(*gMarkets[kMetals], CacheFile::kDayBars, first.code.c_str(), path, sizeof path);
  EXPECT_EQ(ReadBytes(path), std::string(days.begin(), days.end()));
  CacheFilePath(*gMarkets[kMetals], CacheFile::kFiveMinuteBars, first.code.c_str(), path, sizeof path);
  EXPECT_GT(ReadBytes(path).size(), 32u);
  CacheFilePath(*gMarkets[kMetals], CacheFile::kMinutes, first.code.c_str(), path, sizeof path);
  // A 16-byte head followed by 121 records of 28 bytes, 3404 bytes in all.
  EXPECT_EQ(ReadBytes(path).size(), 16u + 121 * 28);
  CacheFilePath(*gMarkets[kMetals], CacheFile::kTicks, first.code.c_str(), path, sizeof path);
  EXPECT_EQ(ReadBytes(path).size(), 100u * 20);
  // A futures market has no ex-rights events; its weights are still whole 36-byte records.
  ASSERT_TRUE(MarketDataPath(*gMarkets[kMetals], "weight", nullptr, first.code.c_str(), ".wgt", path, sizeof path));
  const size_t weights = ReadBytes(path).size();
  EXPECT_GT(weights, 0u);
  EXPECT_EQ(weights % 36, 0u) << weights;
  EXPECT_EQ(ReadBytes(".\\SYSMSG.TXT"), "系统消息：今日交易正常。\r\n");
  EXPECT_EQ(ReadBytes(".\\RTMSG.TXT"), "即时消息：行情延迟。\r\n");
  // Four note records of 108 bytes each.
  EXPECT_EQ(ReadBytes("..\\data\\notes\\notes2.ls2").size(), 4u * 108);
  // The list chain goes on until the server ends it with a notice.
  EXPECT_EQ(gNewsIndex.count, 30u);
  EXPECT_EQ(gMarkets[kMetals]->infos[index].filled, 1);
  EXPECT_EQ(gMarkets[kMetals]->exInfos[index].bytes[1], 1 ^ index);
  // Fifteen requests but fourteen types, because both history requests are answered with type 12.
  EXPECT_EQ(ArrivedTypes(), (std::set<int>{9, 10, 11, 12, 15, 16, 18, 20, 31, 40, 41, 102, 203, 204}));

  NEWSITEM item{};
  ASSERT_TRUE(gNewsIndex.FindById(3, item));
  RequestNewsText(item);
  ASSERT_TRUE(QueueDrained());
  // The text is stored under the news id, padded to eight digits.
  const std::string text = ReadBytes("..\\data\\info\\00000003.txt");
  const std::string start = "新闻正文 3\r\n";
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_GT(text.size(), 12000u);  // three parts
  // The index is global, so the items fetched here must not remain for other tests.
  gNewsIndex.count = 0;
}

TEST_F(RequestServerTest, RankingAnswersReachTheAskingView) {
  ASSERT_EQ(client_.RearmSelect(), 1);
  // Static, so that the sink below can reach it without a capture. It therefore outlives the test
  // and has to be cleared first.
  static std::vector<int> numbers;
  numbers.clear();
  gReplySinks.sortDataReady = [](DWORD, int number, DWORD) { numbers.push_back(number); };
  // Each view has one ranking in the queue at a time: five views ask.
  for (DWORD field : {2u, 10u, 12u, 14u, 29u}) ASSERT_TRUE(RequestSortData(0, field, 0, nullptr, field, 0));
  ASSERT_TRUE(QueueDrained());
  ASSERT_EQ(numbers.size(), 5u);
  // An answer covers at most 256 instruments, however many the market has.
  const int instruments = static_cast<int>(std::min<size_t>(256, universe_.markets()[0].instruments.size()));
  // Bytes per record in the order the fields are asked: field 2 has 8, field 10 has 11, field 12
  // has 15. Matching by position relies on the answers arriving in that order.
  const std::vector<size_t> recordSizes = {8, 11, 15, 11, 8};
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  for (size_t i = 0; i < numbers.size(); ++i) {
    char path[MAX_PATH];
    // The sink receives only a number, which names the file: 7 means 7.tmp. The temp path already
    // ends in a backslash.
    snprintf(path, sizeof path, "%s%d.tmp", temp, numbers[i]);
    // The fourth answer, for field 14, has one record more than there are instruments.
    const size_t records = instruments + (i == 3 ? 1 : 0);
    EXPECT_EQ(ReadBytes(path).size(), records * recordSizes[i]) << i;
    (void)DeleteFileA(path);  // may be absent
  }
}

TEST_F(RequestServerTest, PasswordChangeOnTheLiveLinkPresentsTheTypedAccount) {
  ASSERT_EQ(client_.RearmSelect(), 1);
  // Saving was not chosen: the settings hold the user name alone.
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "UserName", "trader", "..\\cfg\\user\\SERVER.INI"));
  // With no password in the settings, the request can take the account only from here.
  SetSessionCredentials("trader", "secret");
  char fresh[kPasswordFieldSize] = "fresh";
  RequestPasswordChange(fresh);
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(login_.PasswordOf("trader"), "fresh");
  // The confirmation arrives through the error text too, so a text there does not by itself mean
  // failure.
  EXPECT_EQ(std::string(client_.ErrorText()), "用户密码修改成功，下次登录时请使用新密码。  ");
  // The credentials outlive the fixture, so they are cleared for the tests that follow.
  SetSessionCredentials("", "");
}

}  // namespace
