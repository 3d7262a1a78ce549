// The server's demo clock: started while the real market is closed (a
// weekend, a night before the opening, the hours between the day and night
// sessions), the server plays a trading day from its first opening at real
// speed, so that a market run by hand always trades. The client takes its
// time of day from the feed's clock records and its date from the system
// clock, which a clock record can only step forward (a minute past 23:00,
// then one before 01:00), so the day played is the first one whose opening
// falls on the real UTC date or after it, and a new real-time link is first
// stepped on to that date.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "tools/testserver/universe.h"

namespace testserver {

struct DemoClock {
  time_t offset = 0;  // added to the real clock (UTC seconds)
  int dayRolls = 0;   // UTC dates from the real clock's to the played one, at the start
};

// The demo clock of a server started at `realNow` for a class of a market:
// none while the class is in one of its sessions on a weekday; else from the
// first opening of the earliest weekday (on the market's clock) whose opening
// falls on realNow's UTC date or later.
DemoClock StartDemoClock(const Market& market, const InstrumentClass& cls, time_t realNow);

// Minutes of day of the clock records that step a client's date on by `dayRolls` days.
std::vector<uint16_t> DayRollRecords(int dayRolls);

}  // namespace testserver
