// The client's date against the test server's demo clock, with the program's
// own real-time client: whatever the hour a program starts, reconnects by
// itself, is connected again from the menu, or meets a server started again,
// it stands at the date the server plays, the server's history ends before
// that date, and the market trades.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/realtime/tests/realtime_tree.h"
#include "platform/testing/input/driver.h"
#include "tools/testserver/byte_fields.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/demo_clock.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/tests/moments.h"

namespace {

using platform::testing::PumpUntil;
using testserver_test::Beijing;

constexpr int kPatienceMs = 10000;
constexpr char kServerIni[] = ".\\server.ini";

std::string DateText(unsigned year, unsigned month, unsigned day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, day);
  return text;
}

class PlayedDateTest : public kxtest::RealtimeTree {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RealtimeTree::SetUp());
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
  // The real clock, the server's and the program's system clock alike, at `at` (UTC seconds).
  void SetReal(time_t at) {
    real = at;
    struct tm t;
    gmtime_r(&at, &t);
    const SYSTEMTIME utc{static_cast<WORD>(t.tm_year + 1900), static_cast<WORD>(t.tm_mon + 1),
                         static_cast<WORD>(t.tm_wday), static_cast<WORD>(t.tm_mday),
                         static_cast<WORD>(t.tm_hour), static_cast<WORD>(t.tm_min),
                         static_cast<WORD>(t.tm_sec), 0};
    platform::SetClockOverride(&utc);
  }
  void Advance(time_t seconds) { SetReal(real.load() + seconds); }
  // A server (started again: a new one) playing the first market's first class, as the hand-run one does.
  void StartServer() {
    const testserver::Market& shfe = universe.markets()[0];
    demo = std::make_unique<testserver::DemoClock>(shfe, shfe.classes[0], true, [this] { return real.load(); });
    testserver::RealtimeOptions options;
    options.clock = [this] { return demo->Now(); };
    options.realClock = [this] { return real.load(); };
    options.datesClients = true;
    options.runsToday = true;
    options.quotesPerSecond = 500;
    feed = std::make_unique<testserver::RealtimeFeed>(universe, options);
    openingsBefore = 0;
    ASSERT_TRUE(feed->Start(0));
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "dsAddr", "127.0.0.1", kServerIni));
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "Port2", std::to_string(feed->port()).c_str(), kServerIni));
  }
  // The server dies: the program's link is lost.
  void KillServer() {
    feed->Stop();
    ExpectLinkLost();
    feed.reset();
  }
  // This program's own link closes and the frame hears of it. A notice alone
  // proves nothing: the link a case ended by hand posted one that may still
  // wait in the queue, and taking it for this loss would open the next link
  // while the server is still closing every link, the new one too.
  void ExpectLinkLost() {
    ASSERT_TRUE(PumpUntil([&] { return client->Handle() == INVALID_SOCKET; }, kPatienceMs));
    frame->messages.clear();
    ASSERT_TRUE(PumpUntil([&] { return !frame->Of(WM_CONNECTION_LOST).empty(); }, kPatienceMs));
  }
  // A new link, ready once its first quote has come: the server sends its clock as
  // the link opens, ahead of any quote, so the program has taken that clock by
  // then. Until it has, the program keeps the last link's time of day with its
  // own system's date, which may be the very minute played.
  void Connect() {
    client = std::make_unique<TRealDataClnt>();
    ASSERT_EQ(client->ConnectAndLogin(), 1);
    ASSERT_TRUE(PumpUntil([&] { return feed->Openings() == 1 + openingsBefore; }, kPatienceMs));
    ++openingsBefore;
    frame->messages.clear();
    auto* list = new EArray<STKMS>(8);
    list->Add({0, traded});
    ASSERT_EQ(client->SubscribeInstruments(list, 0, 0), 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
          for (const auto& m : frame->Of(WM_QUOTE_UPDATE))
            if (m.wParam == kQuoteUpdateInstrument) return true;
          return false;
        },
        kPatienceMs))
        << "no quote on the new link";
  }
  // A program starts: its clock is its system's.
  void StartProgram() {
    client.reset();
    RefreshClock();
    gClockTick = 0;
    gClockLateNight = 0;
    Connect();
  }
  // 连接主站 (also the answer Yes to the reconnect question): the clock is read again, then a new link.
  void ConnectFromTheMenu() {
    client.reset();
    RefreshClock();
    Connect();
  }
  // The heartbeat's reconnection: a new link with the clock the program has.
  void ReconnectByItself() {
    client.reset();
    Connect();
  }
  // The link drops: 断开连接, or a link lost.
  void DropLink() {
    feed->CloseLinks();
    ExpectLinkLost();
    client.reset();
  }
  // The client's clock reaches the played minute; then its date, and the played one.
  void ExpectOneDate(const char* date) {
    const time_t played = demo->Now();
    const int minute = static_cast<int>(played % 86400 / 60);
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(PackHour(gClock) * 60 + PackMinute(gClock)) == minute; },
                          kPatienceMs))
        << "the client's clock never reached the played minute";
    struct tm t;
    gmtime_r(&played, &t);
    EXPECT_EQ(DateText(PackYear(gClock), PackMonth(gClock), PackDay(gClock)), date) << "the program's date";
    EXPECT_EQ(DateText(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), date) << "the played date";
    // The history the server answers now ends before that date.
    testserver::DataOptions dataOptions;
    dataOptions.clock = [this] { return demo->Now(); };
    dataOptions.historyDays = 3;
    const testserver::DataService data(universe, dataOptions);
    const std::vector<uint8_t> bars = data.DayBars(0, traded);
    ASSERT_FALSE(bars.empty());
    const uint32_t last = testserver::Read<uint32_t>(bars, bars.size() - 32);
    EXPECT_LT(last >> 11, gClock >> 11) << "a day bar dated on or after the program's date";
  }
  // The client's quote stands where the server's day does, and moves on later.
  bool Trades() {
    const float now = feed->StateOf(0, traded).volume;
    if (!PumpUntil([&] { return gMarkets[0]->quotes[traded].volume == now; }, kPatienceMs)) return false;
    Advance(15 * 60);
    return PumpUntil([&] { return gMarkets[0]->quotes[traded].volume > now; }, kPatienceMs);
  }

  testserver::Universe universe{7};
  std::atomic<time_t> real{0};
  std::unique_ptr<testserver::DemoClock> demo;
  std::unique_ptr<testserver::RealtimeFeed> feed;
  int openingsBefore = 0;
  uint16_t traded = 0;
  TNormalClnt requestClient;
  std::unique_ptr<TRealDataClnt> client;
};

// Each case: where the program stands after what the user and the server did.
TEST_F(PlayedDateTest, EveryProgramStandsAtThePlayedDate) {
  struct Case {
    const char* what;
    time_t serverStart;
    std::function<void(PlayedDateTest&)> run;
    const char* date;
  } cases[] = {
      {"a fresh start on a Wednesday morning", Beijing(2026, 12, 16, 10, 0),
       [](PlayedDateTest& t) { t.StartProgram(); }, "2026-12-16"},
      {"server started Tue 07:35, program at 08:05", Beijing(2026, 12, 15, 7, 35),
       [](PlayedDateTest& t) {
         t.Advance(30 * 60);
         t.StartProgram();
       },
       "2026-12-15"},
      {"server started Tue 07:35, program at 12:05", Beijing(2026, 12, 15, 7, 35),
       [](PlayedDateTest& t) {
         t.Advance(4 * 3600 + 30 * 60);
         t.StartProgram();
       },
       "2026-12-15"},
      {"Tue 14:59, four hours on: 断开连接, 连接主站 20 s later", Beijing(2026, 12, 15, 14, 59),
       [](PlayedDateTest& t) {
         t.StartProgram();
         t.Advance(4 * 3600);
         t.DropLink();
         t.Advance(20);
         t.ConnectFromTheMenu();
       },
       "2026-12-15"},
      {"Saturday 10:00: 断开连接, 连接主站 20 s later", Beijing(2026, 12, 12, 10, 0),
       [](PlayedDateTest& t) {
         t.StartProgram();
         t.DropLink();
         t.Advance(20);
         t.ConnectFromTheMenu();
       },
       "2026-12-14"},
      {"Tue 14:59, four hours on the server dies and starts again 30 s later; reconnection",
       Beijing(2026, 12, 15, 14, 59),
       [](PlayedDateTest& t) {
         t.StartProgram();
         t.Advance(4 * 3600);
         t.KillServer();
         t.Advance(30);
         t.StartServer();
         t.ReconnectByItself();
       },
       "2026-12-15"},
      {"Saturday: the server starts again 120 s after it died, the user answers 30 s later",
       Beijing(2026, 12, 12, 10, 0),
       [](PlayedDateTest& t) {
         t.StartProgram();
         t.KillServer();
         t.Advance(120);
         t.StartServer();
         t.Advance(30);
         t.ConnectFromTheMenu();
       },
       "2026-12-14"},
      {"Tue 14:59, the server dies at 15:02 and starts again at 15:03; reconnection",
       Beijing(2026, 12, 15, 14, 59),
       [](PlayedDateTest& t) {
         t.StartProgram();
         t.Advance(3 * 60);
         const float volume = t.feed->StateOf(0, t.traded).volume;
         const time_t played = t.demo->Now();
         t.KillServer();
         t.Advance(60);
         t.StartServer();
         t.ReconnectByItself();
         EXPECT_GE(t.demo->Now(), played) << "the server started again plays on, not the day anew";
         EXPECT_GE(t.feed->StateOf(0, t.traded).volume, volume);
       },
       "2026-12-15"},
      {"the server dies before the played midnight and starts after it; reconnection",
       Beijing(2026, 12, 16, 7, 58),
       [](PlayedDateTest& t) {
         t.StartProgram();
         t.KillServer();
         t.Advance(3 * 60);
         t.StartServer();
         t.ReconnectByItself();
       },
       "2026-12-16"},
      {"connected through the played midnight", Beijing(2026, 12, 16, 7, 58),
       [](PlayedDateTest& t) {
         t.StartProgram();
         t.ExpectOneDate("2026-12-15");
         t.Advance(3 * 60);
       },
       "2026-12-16"},
      {"a weekend: connected from Friday evening to Monday noon", Beijing(2026, 12, 11, 20, 0),
       [](PlayedDateTest& t) {
         t.StartProgram();
         t.ExpectOneDate("2026-12-11");
         t.Advance(12 * 3600 + 30 * 60);  // Saturday 08:30: Monday plays
         t.ExpectOneDate("2026-12-14");
         t.Advance(24 * 3600);  // Sunday
         t.ExpectOneDate("2026-12-14");
         t.DropLink();
         t.ReconnectByItself();
         t.ExpectOneDate("2026-12-14");
         t.Advance(28 * 3600);  // Monday 12:30
       },
       "2026-12-14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetReal(c.serverStart);
    StartServer();
    c.run(*this);
    ExpectOneDate(c.date);
    EXPECT_TRUE(Trades()) << "the market trades";
    client.reset();
    feed->Stop();
    feed.reset();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
