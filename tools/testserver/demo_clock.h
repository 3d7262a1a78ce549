// The server's played clock. A client takes its time of day from the feed's
// clock records and its date from its own system clock, which a clock record
// can only step forward (a minute past 23:00, then one before 01:00). Run as
// a demo, the clock plays the reference class's sessions at real speed and
// never stands in a break, a close or a weekend: a server started while the
// class is out of its sessions starts at the first opening of the earliest
// weekday whose opening falls on the real UTC date or later (so that a client
// started now can be stepped to it), and whenever the played moment leaves a
// session it moves on to the next opening. Every read decides anew from the
// moment; the played clock only moves forward.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <vector>

#include "tools/testserver/universe.h"

namespace testserver {

// The class trades at `moment` (UTC seconds): a weekday on its market's clock, in one of its sessions.
bool Trades(const Market& market, const InstrumentClass& cls, time_t moment);
// The first opening of one of the class's sessions on a weekday at or after `moment`.
time_t NextOpening(const Market& market, const InstrumentClass& cls, time_t moment);
// Where a demo started at `realNow` plays: realNow while the class trades; else the first
// opening of the earliest weekday whose opening falls on realNow's UTC date or later.
time_t DemoStart(const Market& market, const InstrumentClass& cls, time_t realNow);

class DemoClock {
 public:
  // `realClock`: UTC seconds now; unset: the system's. Not a demo: the played clock is the real one.
  DemoClock(const Market& market, const InstrumentClass& cls, bool demo, std::function<time_t()> realClock = {});

  // The played moment now (UTC seconds). Safe from any thread.
  time_t Now();
  // The real moment now.
  time_t Real() const;
  bool demo() const { return demo_; }

 private:
  const Market& market_;
  const InstrumentClass& cls_;
  const bool demo_;
  std::function<time_t()> realClock_;
  std::mutex mutex_;
  bool started_ = false;
  time_t offset_ = 0;  // played minus real
  time_t last_ = 0;    // the latest moment played
};

// UTC day number of a moment.
inline int64_t UtcDay(time_t moment) { return moment >= 0 ? moment / 86400 : (moment - 86399) / 86400; }

// Minutes of day of the clock records that step a client's date on by `dayRolls` days.
std::vector<uint16_t> DayRollRecords(int64_t dayRolls);

}  // namespace testserver
