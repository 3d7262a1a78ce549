#include "marketdata/program_clock.h"

PACKTIME gClock;

void RefreshClock() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  gClock = MakePackTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
}
