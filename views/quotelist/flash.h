// The quote list's flash clock: ticks of its 100 ms timer, counting 0 to
// 64,999 and round again. A row's change flashes while fewer than 16 ticks
// have passed since the tick stored with it.
#pragma once

#include "platform/win/winapi.h"

constexpr int kFlashClockPeriod = 65000;
constexpr int kFlashTicks = 16;
constexpr UINT kFlashTimerMs = 100;

inline WORD NextFlashClock(WORD clock) { return clock + 1 >= kFlashClockPeriod ? 0 : static_cast<WORD>(clock + 1); }

// A change stored at `tick` still flashes at `clock`.
inline bool FlashActive(WORD clock, WORD tick) {
  const int passed = clock >= tick ? clock - tick : clock + kFlashClockPeriod - tick;
  return passed < kFlashTicks;
}
