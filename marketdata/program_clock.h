// gClock: the program clock, a PACKTIME in UTC. RefreshClock sets it from the
// system time; the real-time feed corrects it with its clock records. Every
// market's clock follows from it by the market's hour offset.
#pragma once

#include "foundation/files/packtime.h"
#include "platform/win/winapi.h"

extern PACKTIME gClock;

// The hours the exchanges' home time (UTC+8) is ahead of gClock; the status
// clock and every time zone's offset count from it.
constexpr int kHomeTimeHours = 8;

// Packs the current UTC date and time (year to minute) into gClock.
void RefreshClock();
// Takes gClock's date from the current UTC date and keeps its hour and
// minute: the program's date is its own clock's, while the time of day the
// feed played stays until the feed's next clock record.
void RefreshClockDate();

// gClock in home time (seconds zero): the program's "now" for what it stamps
// and later shows shifted to a market's zone, whatever the host's time zone.
SYSTEMTIME HomeTimeNow();
// The date of HomeTimeNow, its time bits 0.
PACKTIME HomeDate();
