// The 128-byte records of the real-time feed and what each does: clock
// records correct gClock and every market's time, quote records update the
// market tables and go to the main frame through the quote-change ring, news
// headers enter the news index, notices ask the request client for the
// waiting instant messages, advice records are merged into advice files.
//
// Record layout (little-endian): u16 market at 0 (at or above the market
// count: a notice, its byte 0 telling which), u16 at 2 (below
// kAdviceIndexBase for quotes; the minute of day in clock records), quote
// bytes 0-31 at 4, quote bytes 40-119 at 36, the 8-byte code at 116 (its first
// byte 0 in clock records), quote bytes 120-123 at 124.
#pragma once

#include "foundation/files/packtime.h"

#include "feed/replies/advice_merge.h"
#include "platform/win/winapi.h"

constexpr int kRealtimeRecordSize = 128;
// The wire type whose body is a run of real-time records.
constexpr BYTE kMsgRealtimeQuotes = 8;
// The u16 at offset 2 of an advice record: this plus the instrument index.
constexpr WORD kAdviceIndexBase = 10000;
// The date rolls when a clock record before this minute follows one after kLateNightMinute.
constexpr WORD kEarlyMorningMinute = 60;
constexpr WORD kLateNightMinute = 1380;
// The instant-message classes asked for: every class on a waiting-message
// notice, the slow-network notice text on a slow-network frame.
constexpr int kAllMessageClasses = -1;
constexpr int kSlowNetworkMessageClass = 3;
// WM_DATA_ARRIVED wParam of a stored advice record: kind 33, sub-kind 0.
constexpr WPARAM kAdviceArrived = 0x210000;
// WM_QUOTE_UPDATE wParam of a quote notice and of a clock change.
constexpr WPARAM kQuoteUpdateInstrument = 0x10005;
constexpr WPARAM kQuoteUpdateClock = 2;

// The tick count (never 0) of the last clock record that changed gClock; 0 before the first.
extern DWORD gClockTick;
// 1 once a clock record after kLateNightMinute was seen, until the date rolls.
extern DWORD gClockLateNight;

// The millisecond tick counter that the feed reads; null restores
// GetTickCount. Tests run the feed on a clock of their own.
using TickSource = DWORD (*)();
void SetRealtimeTickSource(TickSource source);
// The current tick, 1 when the counter reads 0, so that 0 can mean "never".
DWORD RealtimeTickNow();

// Hooks to the parts that own what some records call for; each is skipped
// while unset. Asks the request client for instant messages of a class.
using MessageRequestHook = void (*)(int messageClass);
extern MessageRequestHook gRealtimeMessageRequest;
// Whether the user may see news of this type (1-128).
using NewsRightHook = bool (*)(DWORD newsType);
extern NewsRightHook gNewsRightCheck;
// Merges `count` advice records into the advice file at `path`.
using AdviceMergeHook = void (*)(const char* path, const BYTE* records, int count);
extern AdviceMergeHook gAdviceMerge;
// Receives the feed's trace texts (GBK); they are not shown to the user.
// Runs after a clock record moved gClock and the market clocks, before the
// records after it, so that a trading-day roll the new clock makes due comes
// before the new day's quotes.
using ClockMovedHook = void (*)();
extern ClockMovedHook gClockMoved;
using TraceHook = void (*)(const char* text);
extern TraceHook gRealtimeTrace;
void RealtimeTrace(const char* text);

// Asks the request client, when one exists, for instant messages of the class.
void RequestRealtimeMessages(int messageClass);

// Applies the records of a body in order; a remainder shorter than a record is ignored.
void HandleRealtimeRecords(const BYTE* body, int length);
// A clock record's minute of day; minutes outside the day are ignored.
void ApplyClockRecord(WORD minuteOfDay);
