// The demo clock: a server started while the market is closed plays a
// trading day from its opening, on a date a client can be stepped to.
#include <gtest/gtest.h>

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
TEST(DemoClockTest, PlaysTheDayAClientCanReachFromItsOpening) {
  const testserver::Universe universe(7);
  const testserver::Market& shfe = universe.markets()[0];
  const testserver::InstrumentClass& metals = shfe.classes[0];
  constexpr time_t kDay = 24 * 3600;
  struct Case {
    const char* when;
    time_t real;
    time_t played;  // 0: the real clock
    int dayRolls;
  } cases[] = {
      {"Monday 10:00, in a session", Beijing(2026, 12, 14, 10, 0), 0, 0},
      {"Friday 23:30, in the night session", Beijing(2026, 12, 11, 23, 30), 0, 0},
      {"Monday 07:35, before the opening", Beijing(2026, 12, 14, 7, 35), Beijing(2026, 12, 14, 9, 0), 1},
      {"Saturday 10:00", Beijing(2026, 12, 12, 10, 0), Beijing(2026, 12, 14, 9, 0), 2},
      {"Saturday 07:00, still Friday in UTC", Beijing(2026, 12, 12, 7, 0), Beijing(2026, 12, 11, 9, 0), 0},
      {"Tuesday 16:00, between the day and the night", Beijing(2026, 12, 15, 16, 0), Beijing(2026, 12, 15, 9, 0), 0},
      {"Tuesday 07:35, Monday's UTC date", Beijing(2026, 12, 15, 7, 35), Beijing(2026, 12, 14, 9, 0), 0},
      {"Tuesday 10:20, in a break", Beijing(2026, 12, 15, 10, 20), Beijing(2026, 12, 15, 9, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const testserver::DemoClock demo = testserver::StartDemoClock(shfe, metals, c.real);
    EXPECT_EQ(c.real + demo.offset, c.played ? c.played : c.real);
    EXPECT_EQ(demo.dayRolls, c.dayRolls);
    // The client's date (the system's, stepped on) is the played one's, and the played day runs.
    EXPECT_EQ(c.real / kDay + demo.dayRolls, (c.real + demo.offset) / kDay);
    EXPECT_TRUE(testserver::MomentOf(shfe, metals, c.real + demo.offset).running);
  }
}

// A link's opening is answered with the records that step a client's date on
// (a minute past 23:00, then one before 01:00, whatever the client shows),
// then the clock's minute.
TEST(DemoClockTest, AnOpeningLinkIsSteppedToThePlayedDate) {
  const testserver::Universe universe(7);
  testserver::RealtimeOptions options;
  options.clock = [] { return Beijing(2026, 12, 14, 9, 0); };
  options.clockOnOpening = true;
  options.openingDayRolls = 2;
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
