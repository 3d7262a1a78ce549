// Today's running trading day as the server plays it live: how many of
// today's minute records a class holds at a moment, and where the real-time
// feed's day stands, so that a minute series answered while the feed runs
// ends where the feed's next quote continues it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "tools/testserver/universe.h"

namespace testserver {

// An instrument's day at the end of one of today's minutes (for the current
// minute: now).
struct TodayQuote {
  float volume;   // cumulative
  uint32_t last;  // price; 0: none given
  float level;    // open interest or cumulative amount, as the feed's quote field
};

// What each of today's minutes adds to the cumulative volume where no live
// quote has said otherwise.
constexpr float kTodayMinuteVolume = 10.0f;

// Today's minute records of a class of `market` at `now` (UTC seconds), read
// on the market's clock: the opening record and one for each minute traded
// so far plus the current one while the class trades on a weekday, the
// opening alone before its first session, the whole day after its last
// session and on Saturdays and Sundays.
size_t TodayMinuteCount(const Market& market, const InstrumentClass& cls, time_t now);

}  // namespace testserver
