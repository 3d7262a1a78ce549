// The demo clock: it starts on a date a client can be stepped to, plays the
// sessions at real speed and moves on to the next opening at every break,
// close and weekend, so that the market trades whenever it is asked.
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

// The metals class trades 09:00-10:15, 10:30-11:30, 13:30-15:00 and 21:00-24:00 Beijing time.
TEST(DemoClockTest, StartsOnADayAClientCanReachFromItsOpening) {
  const testserver::Universe universe(7);
  const testserver::Market& shfe = universe.markets()[0];
  const testserver::InstrumentClass& metals = shfe.classes[0];
  struct Case {
    const char* when;
    time_t real;
    time_t played;  // 0: the real clock
  } cases[] = {
      {"Monday 10:00, in a session", Beijing(2026, 12, 14, 10, 0), 0},
      {"Friday 23:30, in the night session", Beijing(2026, 12, 11, 23, 30), 0},
      {"Monday 07:35, before the opening", Beijing(2026, 12, 14, 7, 35), Beijing(2026, 12, 14, 9, 0)},
      {"Saturday 10:00", Beijing(2026, 12, 12, 10, 0), Beijing(2026, 12, 14, 9, 0)},
      {"Saturday 07:00, still Friday in UTC", Beijing(2026, 12, 12, 7, 0), Beijing(2026, 12, 11, 9, 0)},
      {"Tuesday 16:00, between the day and the night", Beijing(2026, 12, 15, 16, 0), Beijing(2026, 12, 15, 9, 0)},
      {"Tuesday 07:35, Monday's UTC date", Beijing(2026, 12, 15, 7, 35), Beijing(2026, 12, 14, 9, 0)},
      {"Tuesday 10:20, in a break", Beijing(2026, 12, 15, 10, 20), Beijing(2026, 12, 15, 9, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const time_t played = testserver::DemoStart(shfe, metals, c.real);
    EXPECT_EQ(played, c.played ? c.played : c.real);
    // A client's date (its system's, the real UTC date) can be stepped on to the played one, and the played day runs.
    EXPECT_GE(testserver::UtcDay(played), testserver::UtcDay(c.real));
    EXPECT_TRUE(testserver::MomentOf(shfe, metals, played).running);
  }
}

// Started a minute before a close, in a break or at a weekend, the played
// clock is in a session a minute later and an hour later, and never goes back.
TEST(DemoClockTest, MovesOnToTheNextOpeningAtEveryClose) {
  const testserver::Universe universe(7);
  const testserver::Market& shfe = universe.markets()[0];
  const testserver::InstrumentClass& metals = shfe.classes[0];
  struct Case {
    const char* when;
    time_t start;
    time_t minuteLater;
    time_t hourLater;
  } cases[] = {
      {"Monday 14:59", Beijing(2026, 12, 14, 14, 59), Beijing(2026, 12, 14, 21, 0), Beijing(2026, 12, 14, 21, 59)},
      {"Friday 23:59", Beijing(2026, 12, 11, 23, 59), Beijing(2026, 12, 14, 9, 0), Beijing(2026, 12, 14, 9, 59)},
      {"Monday 10:14, before a break", Beijing(2026, 12, 14, 10, 14), Beijing(2026, 12, 14, 10, 30), Beijing(2026, 12, 14, 11, 29)},
      {"Saturday 10:00", Beijing(2026, 12, 12, 10, 0), Beijing(2026, 12, 14, 9, 1), Beijing(2026, 12, 14, 10, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    std::atomic<time_t> real{c.start};
    testserver::DemoClock clock(shfe, metals, true, [&real] { return real.load(); });
    const time_t first = clock.Now();
    real += 60;
    EXPECT_EQ(clock.Now(), c.minuteLater);
    real += 3600 - 60;
    EXPECT_EQ(clock.Now(), c.hourLater);
    EXPECT_GT(c.hourLater, first);
    EXPECT_TRUE(testserver::Trades(shfe, metals, c.hourLater));
  }
  // With the real clock kept, a close is a close.
  std::atomic<time_t> real{Beijing(2026, 12, 14, 14, 59)};
  testserver::DemoClock kept(shfe, metals, false, [&real] { return real.load(); });
  real += 120;
  EXPECT_EQ(kept.Now(), Beijing(2026, 12, 14, 15, 1));
}

// A program that has just started stands at its system's date: its link's
// opening is answered with the records that step it on to the played date
// (a minute past 23:00, then one before 01:00, whatever the client shows),
// then the clock's minute.
TEST(DemoClockTest, AStartingProgramIsSteppedToThePlayedDate) {
  const testserver::Universe universe(7);
  testserver::RealtimeOptions options;
  options.clock = [] { return Beijing(2026, 12, 14, 9, 0); };
  options.realClock = [] { return Beijing(2026, 12, 12, 10, 0); };
  options.datesClients = true;
  testserver::RealtimeFeed feed(universe, options);
  ASSERT_TRUE(feed.Start());
  feed.NoteProgramStart();
  testserver_test::PlainLink link(feed.port());
  ASSERT_TRUE(link.connected());
  ASSERT_TRUE(link.Send(testserver::kTypeSubscribeAll, std::vector<uint8_t>(16, 0)));
  const std::vector<uint16_t> expected{1438, 1439, 0, 1438, 1439, 0, 60};
  EXPECT_EQ(link.ClockMinutes(expected.size()), expected);
  feed.Stop();
}

}  // namespace
