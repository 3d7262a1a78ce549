// The client's date against the test server's demo clock, with the program's
// own real-time client: a program started at any hour, and the same program
// after reconnections, after a close and after a played midnight, stands at
// the date the server plays.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <memory>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/realtime/tests/realtime_tree.h"
#include "platform/testing/input/driver.h"
#include "tools/testserver/demo_clock.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/tests/moments.h"

namespace {

using platform::testing::PumpUntil;
using testserver_test::Beijing;

constexpr int kPatienceMs = 10000;
constexpr char kServerIni[] = ".\\server.ini";

class PlayedDateTest : public kxtest::RealtimeTree {
 protected:
  void SetUp() override {
    RealtimeTree::SetUp();
    AddUniverseMarkets(universe);
    gNormalClnt = &requestClient;
    // An instrument of the class the demo clock plays.
    const auto& instruments = universe.markets()[0].instruments;
    while (instruments[traded].cls != 0) ++traded;
  }
  void TearDown() override {
    client.reset();
    gNormalClnt = nullptr;
    if (feed) feed->Stop();
    RealtimeTree::TearDown();
  }
  // The server started at `at` (UTC seconds), playing the first market's first class.
  void StartServer(time_t at) {
    real = at;
    const testserver::Market& shfe = universe.markets()[0];
    demo = std::make_unique<testserver::DemoClock>(shfe, shfe.classes[0], true, [this] { return real.load(); });
    testserver::RealtimeOptions options;
    options.clock = [this] { return demo->Now(); };
    options.realClock = [this] { return real.load(); };
    options.datesClients = true;
    options.runsToday = true;
    options.quotesPerSecond = 500;
    feed = std::make_unique<testserver::RealtimeFeed>(universe, options);
    ASSERT_TRUE(feed->Start(0));
    WritePrivateProfileStringA("Server", "dsAddr", "127.0.0.1", kServerIni);
    WritePrivateProfileStringA("Server", "Port2", std::to_string(feed->port()).c_str(), kServerIni);
  }
  void Connect() {
    ASSERT_EQ(client->ConnectAndLogin(), 1);
    ASSERT_TRUE(PumpUntil([&] { return feed->Openings() == openings + 1; }, kPatienceMs));
    ++openings;
    auto* list = new EArray<STKMS>(8);
    list->Add({0, traded});
    ASSERT_EQ(client->SubscribeInstruments(list, 0, 0), 0);
  }
  // A program starts: its clock is the system's (the real one), and its login checks the version.
  void StartProgram() {
    const time_t now = real.load();
    struct tm t;
    gmtime_r(&now, &t);
    SetClock(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
    gClockTick = 0;
    gClockLateNight = 0;
    client = std::make_unique<TRealDataClnt>();
    feed->NoteProgramStart();
    Connect();
  }
  // The link drops and the program connects again with the clock it has.
  void Reconnect() {
    frame->messages.clear();
    feed->CloseLinks();
    ASSERT_TRUE(PumpUntil([&] { return !frame->Of(WM_CONNECTION_LOST).empty(); }, kPatienceMs));
    client = std::make_unique<TRealDataClnt>();
    Connect();
  }
  // The client's clock reaches the played minute; then its date.
  std::string ClientDateAtPlayedMinute() {
    const time_t played = demo->Now();
    const int minute = static_cast<int>(played % 86400 / 60);
    if (!PumpUntil([&] { return static_cast<int>(PackHour(gClock) * 60 + PackMinute(gClock)) == minute; },
                   kPatienceMs))
      return "clock never reached the played minute";
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", PackYear(gClock), PackMonth(gClock), PackDay(gClock));
    return text;
  }
  // The client's quote stands where the server's day does, and moves on a minute later.
  bool Trades() {
    const float now = feed->StateOf(0, traded).volume;
    if (!PumpUntil([&] { return gMarkets[0]->quotes[traded].volume == now; }, kPatienceMs)) return false;
    real += 61;
    return PumpUntil([&] { return gMarkets[0]->quotes[traded].volume > now; }, kPatienceMs);
  }

  testserver::Universe universe{7};
  std::atomic<time_t> real{0};
  std::unique_ptr<testserver::DemoClock> demo;
  std::unique_ptr<testserver::RealtimeFeed> feed;
  int openings = 0;
  uint16_t traded = 0;
  TNormalClnt requestClient;
  std::unique_ptr<TRealDataClnt> client;
};

// Through a weekend: a program started on Saturday plays Monday, keeps it over
// two reconnections and a 15:00 close, rolls on at the played midnight, keeps
// that day over a reconnection, and a program started then stands on it too.
TEST_F(PlayedDateTest, OneDateThroughAWeekendACloseAMidnightAndReconnections) {
  StartServer(Beijing(2026, 12, 12, 10, 0));  // Saturday
  StartProgram();
  EXPECT_EQ(ClientDateAtPlayedMinute(), "2026-12-14");
  for (int i = 0; i < 2; ++i) {
    real += 61;
    Reconnect();
    EXPECT_EQ(ClientDateAtPlayedMinute(), "2026-12-14") << "reconnection " << i + 1;
  }
  // Played 09:02: six hours on it is past 15:00, and the night session trades.
  real += 6 * 3600 - 2 * 60;
  EXPECT_EQ(ClientDateAtPlayedMinute(), "2026-12-14");
  EXPECT_EQ(demo->Now(), Beijing(2026, 12, 14, 21, 0));
  EXPECT_TRUE(Trades());
  // Past the played midnight the next day opens, and the connected client rolls on to it.
  real += 3 * 3600;
  EXPECT_EQ(ClientDateAtPlayedMinute(), "2026-12-15");
  EXPECT_TRUE(Trades());
  real += 61;
  Reconnect();
  EXPECT_EQ(ClientDateAtPlayedMinute(), "2026-12-15");
  StartProgram();
  EXPECT_EQ(ClientDateAtPlayedMinute(), "2026-12-15");
}

// A server started on Sunday evening plays Monday; a program started the next
// morning, after 08:00 Beijing (Monday in UTC), stands on Monday too.
TEST_F(PlayedDateTest, AProgramStartedTheNextMorningStandsOnThePlayedDay) {
  StartServer(Beijing(2026, 12, 13, 20, 0));
  ASSERT_TRUE(PumpUntil([&] { return demo->Now() == Beijing(2026, 12, 14, 9, 0); }, kPatienceMs));
  real += 12 * 3600 + 30 * 60;
  StartProgram();
  EXPECT_EQ(ClientDateAtPlayedMinute(), "2026-12-14");
  EXPECT_TRUE(Trades());
}

}  // namespace
