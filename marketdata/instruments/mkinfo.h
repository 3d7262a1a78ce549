// MKINFO and MKCLASS: one market's description as the server writes it to
// ..\cfg\mkinfo.cfg, and the instrument classes with their trading sessions.
#pragma once

#include "platform/win/winapi.h"

constexpr int kMaxMarkets = 48;
constexpr int kMaxClasses = 15;
constexpr int kMaxSessions = 4;
// Class byte of an STKPTR that names no instrument.
constexpr BYTE kNoClass = 255;

#pragma pack(push, 1)

// One instrument class: instruments that trade in the same sessions. Session
// times are clock minutes (hour * 60 + minute) of the market clock, compared
// unsigned; sessions run in list order and do not wrap past midnight.
struct MKCLASS {
  BYTE flags;  // non-zero: no bid/ask change detection, no depth fields
  char name[9];
  BYTE sessionCount;  // at most kMaxSessions once loaded
  WORD openTimes[kMaxSessions];
  WORD closeTimes[kMaxSessions];
  BYTE unread27[65];
  WORD elapsedMinute;  // kept current in memory, never read from the file
  WORD minutesPerDay;  // computed at load
  BYTE unread96[2];
  WORD rollMinute;  // the previous trading day is over at this minute + 2
  BYTE unread100[2];
};

struct MKINFO {
  BYTE unread0;
  BYTE type;  // 1, 2, 3, 4, 6, 7 select behaviour of tables, files and agents
  char name[15];
  char directory[9];   // the market's cache folder and lookup name
  char extension[11];  // of nametbl.<ext>, nametble.<ext>, real.<ext>
  SHORT hourOffset;    // market clock = gClock + this many hours
  WORD capacity;       // instrument slots of every per-instrument table
  WORD classCount;     // at most kMaxClasses once loaded
  MKCLASS classes[kMaxClasses];
  BYTE unread1573[17];
};

#pragma pack(pop)

constexpr int kMkClassSize = 102;
constexpr int kMkInfoSize = 1590;
static_assert(sizeof(MKCLASS) == kMkClassSize);
static_assert(sizeof(MKINFO) == kMkInfoSize);

// Caps the class count at kMaxClasses and every session count at kMaxSessions.
void ClampMkInfoCounts(MKINFO& info);
