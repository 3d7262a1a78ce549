// The server's played clock. A program takes its date from its own system
// clock (UTC) whenever its real-time link opens, and its time of day from the
// feed's clock records, which step its date on only by a minute past 23:00
// followed by one before 01:00. Run as a demo, the clock needs to know no
// program's date: it plays the trading day of the real UTC date (a weekend's:
// the Monday after), with the reference class's sessions stretched evenly
// over that date (a Monday's over the weekend before it too), so that the
// market trades whenever a program is used. The played moment is a function
// of the real one alone: a server started again plays on where it left off.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "tools/testserver/universe.h"

namespace testserver {

// The class trades at `moment` (UTC seconds): a weekday on its market's clock, in one of its sessions.
bool Trades(const Market& market, const InstrumentClass& cls, time_t moment);

// UTC day number of a moment.
inline int64_t UtcDay(time_t moment) { return moment >= 0 ? moment / 86400 : (moment - 86399) / 86400; }

// The UTC day a real UTC day plays: itself on a weekday, the Monday after on a Saturday or Sunday.
int64_t PlayedDay(int64_t realDay);
// Where a demo plays at `real`: on PlayedDay's date, its trading seconds so far
// being the share of the real days that play it (from the first of them, 00:00
// UTC) run by `real`, put on the class's sessions.
time_t DemoMoment(const Market& market, const InstrumentClass& cls, time_t real);

class DemoClock {
 public:
  // `realClock`: UTC seconds now; unset: the system's. Not a demo: the played clock is the real one.
  DemoClock(const Market& market, const InstrumentClass& cls, bool demo, std::function<time_t()> realClock = {});

  // The played moment now (UTC seconds). Safe from any thread.
  time_t Now() const;
  // The real moment now.
  time_t Real() const;
  bool demo() const { return demo_; }

 private:
  const Market& market_;
  const InstrumentClass& cls_;
  const bool demo_;
  std::function<time_t()> realClock_;
};

// Minutes of day of the clock records that step a client's date on by `dayRolls` days.
std::vector<uint16_t> DayRollRecords(int64_t dayRolls);

}  // namespace testserver
