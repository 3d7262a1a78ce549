// gClock: the program clock, a PACKTIME in UTC. RefreshClock sets it from the
// system time; the real-time feed corrects it with its clock records. Every
// market's clock follows from it by the market's hour offset.
#pragma once

#include "foundation/files/packtime.h"

extern PACKTIME gClock;

// Packs the current UTC date and time (year to minute) into gClock.
void RefreshClock();
