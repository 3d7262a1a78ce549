/*
 * Runs TRealDataClnt against a RealtimeFeed server on the local machine, over a real socket. A
 * case starts the feed, which writes its address into server.ini, connects, pushes records or raw
 * bytes, and looks for the effect in the market tables, the clock or the messages the test frame
 * collected. Since that effect arrives through the message loop, the checks pump messages until it
 * shows or the patience runs out.
 */
#include "feed/link/realdata_clnt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "feed/link/normal_clnt.h"
#include "feed/realtime/tests/realtime_tree.h"
#include "platform/testing/input/driver.h"
#include "tools/testserver/realtime_feed.h"

namespace {

using platform::testing::PumpUntil;
using testserver::Compression;
using testserver::RealtimeFeed;

constexpr int kPatienceMs = 10000;
constexpr char kServerIni[] = ".\\server.ini";

// Global because the request hook is a plain function pointer, so its lambda can capture nothing.
int gSlowRequests = 0;

class RealDataClntTest : public kxtest::RealtimeTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RealtimeTree::SetUp());
    AddUniverseMarkets(universe);
    gSlowRequests = 0;
    gRealtimeMessageRequest = [](int cls) {
      if (cls == kSlowNetworkMessageClass) ++gSlowRequests;
    };
    // RequestRealtimeMessages calls the hook only while this pointer is set; without it no
    // slow-network request would be counted.
    gNormalClnt = &requestClient;
  }
  void TearDown() override {
    // The client goes first, while the server and the tree it works with still stand.
    client.reset();
    gNormalClnt = nullptr;
    if (feed) feed->Stop();
    RealtimeTree::TearDown();
  }
  void StartFeed(testserver::RealtimeOptions options = {}) {
    feed = std::make_unique<RealtimeFeed>(universe, options);
    ASSERT_TRUE(feed->Start(0));
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "dsAddr", "127.0.0.1", kServerIni));
    // The port is known only after Start(0), so it is read back from the feed here.
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "Port2", std::to_string(feed->port()).c_str(), kServerIni));
  }
  void Connect() {
    ASSERT_EQ(client->ConnectAndLogin(), 1);
    // Waits for one opening more than those already counted, so a second Connect in a case cannot
    // be satisfied by the first link.
    ASSERT_TRUE(PumpUntil([&] { return feed->Openings() == gOpenings + 1; }, kPatienceMs));
    ++gOpenings;
  }
  void Subscribe(std::initializer_list<STKMS> keys, SHORT newCount = 0, BYTE flag = 0) {
    auto* list = new EArray<STKMS>(8);
    for (const STKMS& k : keys) list->Add(k);
    ASSERT_EQ(client->SubscribeInstruments(list, newCount, flag), 0);
    // The client holds this very list, not a copy, which is why the test does not delete it.
    EXPECT_EQ(client->Subscription, list);
  }
  // Needs the loss message, this link's number in it and a closed socket. A message left from an
  // earlier loss would satisfy the wait, so a case that loses several links clears the messages
  // between them.
  bool LinkLost() {
    return PumpUntil([&] { return !frame->Of(WM_CONNECTION_LOST).empty(); }, kPatienceMs) &&
           frame->Of(WM_CONNECTION_LOST)[0].lParam == kRealtimeLink && client->Handle() == INVALID_SOCKET;
  }
  const STKREAL& Quote(int market, int index) { return gMarkets[market]->quotes[index]; }
  std::string Code(int market, int index) { return universe.markets()[market].instruments[index].code; }
  // Pushes a clock record and waits until the client applied it.
  bool ClockReaches(WORD minute) {
    // The minute must differ from the clock's present one, or the wait ends before the record has
    // arrived.
    feed->PushClock(minute);
    return PumpUntil([&] { return PackHour(gClock) * 60 + PackMinute(gClock) == minute; }, kPatienceMs);
  }

  int gOpenings = 0;
  testserver::Universe universe{7};
  std::unique_ptr<RealtimeFeed> feed;
  TNormalClnt requestClient;
  std::unique_ptr<TRealDataClnt> client = std::make_unique<TRealDataClnt>();
};

TEST_F(RealDataClntTest, SubscribesAndAppliesPushedQuotesInEachCoding) {
  struct Case {
    Compression compression;
    DWORD decoder;
  };
  // The uncoded case must come first: it expects no decoder to have been tried yet. LZW comes
  // again after zlib to show that the client can switch back.
  const Case cases[] = {{Compression::kNone, kRealtimeDecoderUntried},
                        {Compression::kLzw, kRealtimeDecoderLCompress},
                        {Compression::kZlib, kRealtimeDecoderZlib},
                        {Compression::kLzw, kRealtimeDecoderLCompress}};
  StartFeed();
  Connect();
  Subscribe({{0, 1}, {1, 2}}, 2, 1);
  ASSERT_TRUE(PumpUntil([&] { return feed->Subscriptions().size() == 1; }, kPatienceMs));
  const testserver::Subscription s = feed->Subscriptions()[0];
  EXPECT_EQ(s.keys, (std::vector<testserver::SubscriptionKey>{{0, 1}, {1, 2}}));
  EXPECT_EQ(s.newCount, 2);
  EXPECT_EQ(s.flag, 1);
  EXPECT_EQ(client->SendKeepAlive(), 1);
  ASSERT_TRUE(PumpUntil([&] { return feed->KeepAlives() == 1; }, kPatienceMs));

  DWORD price = 5000;
  for (const auto& c : cases) {
    feed->SetCompression(c.compression);
    // A new price for each case, 5001 to 5004, so a wait cannot be met by the previous record.
    ++price;
    feed->PushRecords(RealtimeFeed::QuoteRecord(1, Code(1, 2), price, 10));
    ASSERT_TRUE(PumpUntil([&] { return Quote(1, 2).last == price; }, kPatienceMs)) << price;
    EXPECT_EQ(gRealtimeDecoder, c.decoder) << price;
  }
  // The pushed record has its first ask one above the last price: 5005 after the final 5004. This
  // checks the depth block as well as the head.
  EXPECT_EQ(Quote(1, 2).asks[0].price, price + 1);
}

TEST_F(RealDataClntTest, RandomWalkStreamsQuotesAtTheAskedRate) {
  testserver::RealtimeOptions options;
  // At this rate the 2000 messages awaited below take about a tenth of a second.
  options.quotesPerSecond = 20000;
  options.compression = Compression::kZlib;
  // The walk read at one moment that stands (Monday 2026-12-14, 10:00 Beijing
  // time): a walk that runs on could stand at a day's opening, no lots traded,
  // when the quotes are read.
  options.runsToday = true;
  options.clock = [] {
    using namespace std::chrono;
    return static_cast<time_t>((sys_days{year{2026} / 12 / 14} + hours{2}).time_since_epoch().count());
  };
  StartFeed(options);
  Connect();
  // Index 2 of market 0 is not in the list, so its row must still read 0 at the end.
  Subscribe({{0, 0}, {0, 1}, {1, 0}});
  // Two thousand records down the client's whole road: a loaded machine may take longer than one answer does.
  ASSERT_TRUE(PumpUntil([&] { return frame->Of(WM_QUOTE_UPDATE).size() >= 2000; }, 3 * kPatienceMs));
  EXPECT_NE(Quote(0, 0).last, 0u);
  EXPECT_NE(Quote(1, 0).volume, 0.0f);
  EXPECT_EQ(Quote(0, 2).last, 0u);  // not subscribed
}

TEST_F(RealDataClntTest, SlowNetworkAsksForTheNoticeAtMostEvery45Minutes) {
  StartFeed();
  Connect();
  feed->SetSlow(true);
  ASSERT_TRUE(ClockReaches(600));
  EXPECT_EQ(client->SlowNetwork, 1u);
  ASSERT_TRUE(ClockReaches(601));
  // Two slow clock records have arrived by now, yet only the first asked.
  EXPECT_EQ(gSlowRequests, 1);
  // Moves the test's tick on by exactly the interval, which is enough for the next slow record to
  // ask again.
  kxtest::gTestTick += kSlowNoticeIntervalMs;
  ASSERT_TRUE(ClockReaches(602));
  EXPECT_EQ(gSlowRequests, 2);
  feed->SetSlow(false);
  ASSERT_TRUE(ClockReaches(603));
  EXPECT_EQ(client->SlowNetwork, 0u);

  // Declined for today: the state still shows, nothing is asked.
  SYSTEMTIME today;
  GetLocalTime(&today);
  char settings[MAX_PATH];
  UserFilePath("SETTING.INI", settings, sizeof settings);
  // The date as one decimal number: 14 December 2026 gives 20261214.
  const std::string declined = std::to_string(today.wYear * 10000 + today.wMonth * 100 + today.wDay);
  EXPECT_TRUE(WritePrivateProfileStringA("PARAMETER", "Networkblocked", declined.c_str(), settings));
  // The interval has passed once more, so only the setting can hold the request back.
  kxtest::gTestTick += kSlowNoticeIntervalMs;
  feed->SetSlow(true);
  ASSERT_TRUE(ClockReaches(604));
  EXPECT_EQ(client->SlowNetwork, 1u);
  EXPECT_EQ(gSlowRequests, 2);
}

TEST_F(RealDataClntTest, BadHeadersCloseTheLink) {
  struct Case {
    const char* what;
    WORD partCount, partIndex, bodyLength;
  };
  // The first length is one above the limit; with two parts the valid indexes are 0 and 1, so 2 is
  // the first wrong one.
  const Case cases[] = {{"body beyond the largest", 1, 0, kMaxBodyLength + 1},
                        {"part index equals the count", 2, 2, 0}};
  StartFeed();
  for (const auto& c : cases) {
    client = std::make_unique<TRealDataClnt>();
    // Without this, the loss message of the previous case would pass for this one's.
    frame->messages.clear();
    Connect();
    INFOHEAD head{kFrameMarker, kMsgRealtimeQuotes, c.partCount, c.partIndex, c.bodyLength, 0, 0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&head);
    // Only the header is sent and no body follows, so the client has to close on the header alone.
    feed->PushRaw(std::vector<uint8_t>(bytes, bytes + kInfoHeadSize));
    EXPECT_TRUE(LinkLost()) << c.what;
  }
}

TEST_F(RealDataClntTest, ReconnectsAfterTheServerClosed) {
  StartFeed();
  Connect();
  // Ends the links but leaves the feed running, so the new client finds it at the same port.
  feed->CloseLinks();
  ASSERT_TRUE(LinkLost());
  client = std::make_unique<TRealDataClnt>();
  Connect();
  // Nothing was subscribed on the new link; the pushed record is applied all the same.
  feed->PushRecords(RealtimeFeed::QuoteRecord(0, Code(0, 3), 4321, 1));
  EXPECT_TRUE(PumpUntil([&] { return Quote(0, 3).last == 4321; }, kPatienceMs));
}

TEST_F(RealDataClntTest, ReadsALongServerAddressAndFailsQuietly) {
  StartFeed();
  // 127.0.0.1 written in 25 characters.
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "dsAddr", "0177.0000000000.0000000000.01", kServerIni));
  // A leading 0 marks an octal part, and 0177 is 127, so this reaches the same local server.
  Connect();
  client.reset();
  feed->Stop();
  // Lets messages from the closed link arrive before they are cleared, so the check at the end
  // sees only what the failed attempt caused.
  ASSERT_TRUE(platform::testing::PumpUntilIdle());
  frame->messages.clear();
  client = std::make_unique<TRealDataClnt>();
  // With the feed stopped the login returns 0, where a successful one returns 1.
  EXPECT_EQ(client->ConnectAndLogin(), 0);
  EXPECT_EQ(client->Handle(), INVALID_SOCKET);
  // Pumped again, since a message posted by the failed attempt would otherwise still be waiting
  // unseen.
  ASSERT_TRUE(platform::testing::PumpUntilIdle());
  EXPECT_TRUE(frame->messages.empty());
}

}  // namespace
