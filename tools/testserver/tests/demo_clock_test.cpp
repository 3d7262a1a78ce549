// The demo clock: it plays the trading day of the real UTC date (a weekend's:
// the Monday after), its sessions stretched over that date, so that the
// market trades at every real moment, the played moment only moves on, and a
// server started again plays where the one before left off.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <vector>

#include "tools/testserver/demo_clock.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/tests/moments.h"
#include "tools/testserver/tests/plain_link.h"
#include "tools/testserver/today_clock.h"
#include "tools/testserver/universe.h"

namespace {

using testserver_test::Beijing;
using testserver_test::Utc;

// The metals class trades 09:00-10:15, 10:30-11:30, 13:30-15:00 and 21:00-24:00 Beijing time: 405 minutes.
TEST(DemoClockTest, PlaysTheRealUtcDatesTradingDayStretchedOverIt) {
  const testserver::Universe universe(7);
  const testserver::Market& shfe = universe.markets()[0];
  const testserver::InstrumentClass& metals = shfe.classes[0];
  struct Case {
    const char* when;
    time_t real;
    time_t played;
  } cases[] = {
      {"Tuesday 00:00 UTC (08:00 Beijing): the opening", Utc(2026, 12, 15, 0, 0), Beijing(2026, 12, 15, 9, 0)},
      {"Tuesday 06:00 UTC: a quarter of the day", Utc(2026, 12, 15, 6, 0), Beijing(2026, 12, 15, 10, 56) + 15},
      {"Tuesday 12:00 UTC: half the day", Utc(2026, 12, 15, 12, 0), Beijing(2026, 12, 15, 14, 37) + 30},
      {"Tuesday 07:35 Beijing, Monday's UTC date", Beijing(2026, 12, 15, 7, 35), Beijing(2026, 12, 14, 23, 57) + 39},
      {"Saturday 00:00 UTC: Monday's opening", Utc(2026, 12, 12, 0, 0), Beijing(2026, 12, 14, 9, 0)},
      {"Sunday 00:00 UTC: a third of Monday", Utc(2026, 12, 13, 0, 0), Beijing(2026, 12, 14, 13, 30)},
      {"Monday 23:59 UTC: Monday's last minute", Utc(2026, 12, 14, 23, 59), Beijing(2026, 12, 14, 23, 59) + 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    std::atomic<time_t> real{c.real};
    const testserver::DemoClock clock(shfe, metals, true, [&real] { return real.load(); });
    EXPECT_EQ(clock.Now(), c.played);
    EXPECT_TRUE(testserver::Trades(shfe, metals, clock.Now()));
    // The client's date is the real UTC date or, at a weekend, one a clock record can step it on to.
    EXPECT_EQ(testserver::UtcDay(c.played), testserver::PlayedDay(testserver::UtcDay(c.real)));
    EXPECT_TRUE(testserver::MomentOf(shfe, metals, c.played).running);
  }
  // With the real clock kept, a close is a close.
  std::atomic<time_t> real{Beijing(2026, 12, 14, 14, 59)};
  const testserver::DemoClock kept(shfe, metals, false, [&real] { return real.load(); });
  real += 120;
  EXPECT_EQ(kept.Now(), Beijing(2026, 12, 14, 15, 1));
}

// Over a whole week, minute by minute, the played moment trades and never goes back.
TEST(DemoClockTest, TradesAtEveryMomentAndOnlyMovesOn) {
  const testserver::Universe universe(7);
  const testserver::Market& shfe = universe.markets()[0];
  const testserver::InstrumentClass& metals = shfe.classes[0];
  time_t before = 0;
  for (time_t real = Utc(2026, 12, 11, 0, 0); real < Utc(2026, 12, 18, 0, 0); real += 60) {
    const time_t played = testserver::DemoMoment(shfe, metals, real);
    ASSERT_TRUE(testserver::Trades(shfe, metals, played)) << real;
    ASSERT_GT(played, before) << real;
    before = played;
  }
}

// A client opens its link at its system's date: the opening is answered with
// the records that step it on to the played date (a minute past 23:00, then
// one before 01:00, whatever the client shows), then the clock's minute.
TEST(DemoClockTest, AClientOpeningAtTheWeekendIsSteppedToMonday) {
  const testserver::Universe universe(7);
  testserver::RealtimeOptions options;
  options.clock = [] { return Beijing(2026, 12, 14, 9, 0); };
  options.realClock = [] { return Beijing(2026, 12, 12, 10, 0); };
  options.datesClients = true;
  testserver::RealtimeFeed feed(universe, options);
  ASSERT_TRUE(feed.Start());
  testserver_test::PlainLink link(feed.port());
  ASSERT_TRUE(link.connected());
  ASSERT_TRUE(link.Send(testserver::kTypeSubscribeAll, std::vector<uint8_t>(16, 0)));
  const std::vector<uint16_t> expected{1438, 1439, 0, 1438, 1439, 0, 60};
  EXPECT_EQ(link.ClockMinutes(expected.size()), expected);
  feed.Stop();
}

}  // namespace
