/*
 * Cuts a feed body into fixed-size records and applies them in order to the market tables, the
 * clock, the news index and the advice files. HandleRealtimeRecords picks the handler from a
 * record's market word, second word and first code byte. Clock records matter to the quotes after
 * them: they set the market times and gClockTick, from which ReceiveTime stamps a changed quote. A
 * quote is built in a copy, compared with the stored row for its change bits, then written back
 * and announced to the main window.
 */
#include "feed/realtime/realtime_records.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "marketdata/custom_messages.h"
#include "feed/link/normal_clnt.h"
#include "feed/realtime/quote_change_mask.h"
#include "feed/realtime/quote_change_ring.h"
#include "foundation/files/create_directories.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/field_text.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/news_index.h"
#include "marketdata/program_clock.h"

DWORD gClockTick = 0;
DWORD gClockLateNight = 0;
MessageRequestHook gRealtimeMessageRequest = nullptr;
NewsRightHook gNewsRightCheck = nullptr;
AdviceMergeHook gAdviceMerge = nullptr;
ClockMovedHook gClockMoved = nullptr;
TraceHook gRealtimeTrace = nullptr;

namespace {

constexpr int kMarketAt = 0;
constexpr int kSecondWordAt = 2;
constexpr int kQuoteHeadAt = 4;
constexpr int kQuoteHeadSize = 32;
constexpr int kQuoteDepthAt = 36;
constexpr int kQuoteDepthSize = 80;
// The depth block sits at 36 in the record but at 40 in the stored row, so row bytes 32-39 do not
// come from the server and must survive an update.
constexpr int kStoredDepthAt = 40;
constexpr int kCodeAt = 116;
constexpr int kCodeSize = 8;
constexpr int kSettlementAt = 124;
constexpr int kNewsTypeAt = 1;
constexpr int kNewsIdAt = 2;
constexpr int kNewsTimeAt = 6;
constexpr int kNewsTitleAt = 10;
constexpr int kAdviceAt = 6;
// A notice's byte 0, counted from the market count.
constexpr int kNoticeNewsHeader = 1;
constexpr int kNoticeMessageWaiting = 2;
constexpr DWORD kTicksPerSecond = 1000;
// The receive time: second in bits 0-5, minute 6-11, hour 12-16, in the low 24 bits.
constexpr DWORD kReceiveMinuteShift = 6;
constexpr DWORD kReceiveHourShift = 12;
constexpr DWORD kReceiveTimeBits = 0xFFFFFF;
// Market types whose cumulative volume does not show every trade.
constexpr BYTE kLastPriceTradeTypes[] = {3, 4, 7};
// Trades count by last price for this type only when the instrument's class has a nonzero flag.
constexpr BYTE kTypeTradingWithClassFlag = 6;

TickSource gTickSource = nullptr;

// Copied rather than cast, since fields such as the news id's upper half or the title's neighbours
// need not lie on an aligned address.
WORD ReadWord(const BYTE* at) {
  WORD value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

DWORD ReadDword(const BYTE* at) {
  DWORD value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A class outside the table reads as flags 0, the same as a class without flags.
BYTE ClassFlags(const TMarketData& table, int cls) {
  return cls >= 0 && cls < table.description.classCount ? table.description.classes[cls].flags : 0;
}

bool LastPriceTrades(const TMarketData& table, const STKNAME& name) {
  const BYTE type = table.description.type;
  for (BYTE t : kLastPriceTradeTypes)
    if (type == t) return true;
  return type == kTypeTradingWithClassFlag && ClassFlags(table, name.cls) != 0;
}

// The market's hour and minute, with the seconds since the last clock record;
// more than a minute since moves the minute on by one, never more.
DWORD ReceiveTime(const TMarketData& table) {
  DWORD hour = PackHour(table.marketTime);
  DWORD minute = PackMinute(table.marketTime);
  DWORD second = 0;
  if (gClockTick) {
    // Unsigned subtraction stays right when the tick counter wraps. With the market at 10:59 and
    // 75 seconds gone, second becomes 15 and minute 60, which carries to 11:00:15.
    const DWORD elapsed = (RealtimeTickNow() - gClockTick) / kTicksPerSecond;
    second = elapsed % 60;
    if (elapsed >= 60) ++minute;
    if (minute == 60) {
      minute = 0;
      ++hour;
    }
    if (hour == 24) hour = 0;
  }
  return second | minute << kReceiveMinuteShift | hour << kReceiveHourShift;
}

// A lot or amount field the server sent as no number (NaN, infinity) keeps
// the value it had: the lists, charts and alarms read these as counts.
void KeepFiniteCounts(const STKREAL& stored, STKREAL& fresh) {
  const auto keep = [](float had, float& got) {
    // A stored value that is itself not finite cannot be kept, so the field falls to 0.
    if (!std::isfinite(got)) got = std::isfinite(had) ? had : 0.0f;
  };
  keep(stored.volume, fresh.volume);
  keep(stored.amount, fresh.amount);
  keep(stored.currentVolume, fresh.currentVolume);
  for (int level = 0; level < kDepthLevels; ++level) {
    keep(stored.bids[level].volume, fresh.bids[level].volume);
    keep(stored.asks[level].volume, fresh.asks[level].volume);
  }
}

// Drops the record when the market has no tables or the code is unknown.
void ApplyQuoteRecord(int market, const BYTE* record) {
  TMarketData* table = MarketAt(market);
  if (!table || !table->quotes || !table->recentPrices) return;
  // The code field is not terminated when it is full.
  char code[kCodeSize + 1] = {};
  std::memcpy(code, record + kCodeAt, kCodeSize);
  const STKNAME* name = FindInstrumentInMarket(code, market);
  // The row index comes from the instrument list, so it is checked against the allocated rows
  // before it is used.
  if (!name || name->index >= table->capacity) return;

  STKREAL& quote = table->quotes[name->index];
  auto* stored = reinterpret_cast<BYTE*>(&quote);
  // Starting from the stored row keeps the bytes the record does not carry equal in both copies.
  STKREAL fresh = quote;
  auto* freshBytes = reinterpret_cast<BYTE*>(&fresh);
  std::memcpy(freshBytes, record + kQuoteHeadAt, kQuoteHeadSize);
  std::memcpy(freshBytes + kStoredDepthAt, record + kQuoteDepthAt, kQuoteDepthSize);
  fresh.settlement = ReadDword(record + kSettlementAt);
  // Must follow the copies and precede the comparisons, or a NaN count would pass for a change and
  // restamp the row.
  KeepFiniteCounts(quote, fresh);

  // Settlement is outside both compared blocks, so a change in it alone leaves the receive time as
  // it was.
  if (std::memcmp(stored, freshBytes, kQuoteHeadSize) != 0 ||
      std::memcmp(stored + kStoredDepthAt, freshBytes + kStoredDepthAt, kQuoteDepthSize) != 0)
    quote.receiveTime = (quote.receiveTime & ~kReceiveTimeBits) | ReceiveTime(*table);

  const bool depthWatched = ClassFlags(*table, table->ClassOfInstrument(name->index)) == 0;
  // Both bit functions compare the old row with the new one, so they must run before the row is
  // overwritten below.
  DWORD mask = QuoteChangeBits(quote, fresh, depthWatched);
  const DWORD trade = QuoteTradeBits(quote, fresh, mask, LastPriceTrades(*table, *name));
  if (trade) {
    DWORD* recent = table->recentPrices + static_cast<size_t>(name->index) * kRecentPriceSlots;
    // The ranges overlap, hence memmove; the entry in slot kRecentPricesShown - 1 drops out.
    std::memmove(recent + 1, recent, (kRecentPricesShown - 1) * sizeof *recent);
    recent[0] = quote.last;
    mask |= trade;
  }

  // Written back block by block: fresh was copied before receiveTime was stamped, and assigning it
  // whole would bring the old time back.
  std::memcpy(stored, freshBytes, kQuoteHeadSize);
  std::memcpy(stored + kStoredDepthAt, freshBytes + kStoredDepthAt, kQuoteDepthSize);
  quote.settlement = fresh.settlement;

  _ztapp_pkg_* entry = PushQuoteChange(STKPTR(name->market, name->cls, name->index), mask);
  // SendMessageA returns only once the window has handled the entry, so it is read before the next
  // record is applied.
  if (gMainFrameWnd)
    SendMessageA(gMainFrameWnd, WM_QUOTE_UPDATE, kQuoteUpdateInstrument, reinterpret_cast<LPARAM>(entry));
}

void ApplyNewsHeader(const BYTE* record) {
  if (gNewsIndex.fetching) return;
  // Handed to the main frame by address; valid until the next news header.
  static NEWSITEM item;
  item = NEWSITEM{};
  const DWORD type = record[kNewsTypeAt];
  // The type takes bits 1 and up and bit 0 starts clear: type 5 is stored as 10.
  item.typeAndRead = type << 1;
  item.dateTime = ReadDword(record + kNewsTimeAt);
  item.id = ReadDword(record + kNewsIdAt);
  // The title can fill the record's last 118 bytes without a terminator. One byte of the item is
  // held back, and the zeroed item supplies the ending 0.
  const int titleRoom = kRealtimeRecordSize - kNewsTitleAt;
  const int titleMax = titleRoom < kNewsTitleSize - 1 ? titleRoom : kNewsTitleSize - 1;
  const auto* title = reinterpret_cast<const char*>(record + kNewsTitleAt);
  std::memcpy(item.title, title, FieldLength(title, titleMax));
  gNewsIndex.EnsureRoom(1);
  gNewsIndex.Insert(item, true);
  // The right decides only whether the status message appears; the header is in the index either
  // way.
  if (gMainFrameWnd && gNewsRightCheck && gNewsRightCheck(type))
    SendMessageA(gMainFrameWnd, WM_STATUS_MESSAGE, 0, reinterpret_cast<LPARAM>(&item));
}

void ApplyAdviceRecord(const BYTE* record) {
  const int market = record[kMarketAt];
  // The second word carries the index above the base: 10042 means instrument 42.
  const STKPTR instrument(market, 0, ReadWord(record + kSecondWordAt) - kAdviceIndexBase);
  const STKNAME* name = GetInstrument(instrument);
  const TMarketData* table = MarketAt(market);
  if (!name || !table) return;
  char code[kCodeSize + 1] = {};
  std::memcpy(code, name->code, static_cast<size_t>(FieldLength(name->code, kCodeSize)));
  char folder[MAX_PATH], path[MAX_PATH];
  if (!MarketDataPath(*table, "advice", nullptr, nullptr, nullptr, folder, sizeof folder) ||
      !MarketDataPath(*table, "advice", nullptr, code, ".adv", path, sizeof path, "Data"))
    return;
  (void)CreateDirectories(folder);  // the merge reports
  if (gAdviceMerge) gAdviceMerge(path, record + kAdviceAt, 1);
  // Posted, not sent: the instrument travels by value, so nothing has to outlive this call.
  if (gMainFrameWnd)
    PostMessageA(gMainFrameWnd, WM_DATA_ARRIVED, kAdviceArrived, static_cast<LPARAM>(instrument.Packed()));
}

void ApplyNotice(const BYTE* record) {
  // With 4 markets, byte 0 is 5 for a news header and 6 for a waiting message; other values fall
  // through unhandled.
  const int notice = record[kMarketAt] - gMarketCount;
  if (notice == kNoticeMessageWaiting) RequestRealtimeMessages(kAllMessageClasses);
  if (notice == kNoticeNewsHeader) ApplyNewsHeader(record);
}

}  // namespace

void SetRealtimeTickSource(TickSource source) { gTickSource = source; }

DWORD RealtimeTickNow() {
  const DWORD now = gTickSource ? gTickSource() : GetTickCount();
  return now ? now : 1;
}

void RealtimeTrace(const char* text) {
  if (gRealtimeTrace) gRealtimeTrace(text);
}

void RequestRealtimeMessages(int messageClass) {
  if (gNormalClnt && gRealtimeMessageRequest) gRealtimeMessageRequest(messageClass);
}

void ApplyClockRecord(WORD minuteOfDay) {
  if (minuteOfDay >= kMinutesPerDay) return;
  const unsigned hour = minuteOfDay / 60;
  const unsigned minute = minuteOfDay % 60;
  // A repeated minute leaves gClockTick alone, so seconds keep counting from the minute's first
  // record. The very first record passes even if the minute matches, to start that count.
  if (gClockTick && PackHour(gClock) == hour && PackMinute(gClock) == minute) return;
  gClockTick = RealtimeTickNow();
  // Minute 1439 sets the flag; a following minute 1 is below 60, so the date moves on and the flag
  // clears. A later minute 2 then finds the flag clear and does not roll again.
  if (!gClockLateNight && minuteOfDay > kLateNightMinute) {
    gClockLateNight = 1;
  } else if (gClockLateNight && minuteOfDay < kEarlyMorningMinute) {
    NextDay(gClock);
    gClockLateNight = 0;
  }
  // Replaces only the time bits, so the date, just rolled or not, stays.
  gClock = (gClock & ~kPackTimeBits) | hour << kPackHourShift | minute << kPackMinuteShift;
  // The markets take the new time before the hook and the window hear of it, so both find the
  // clocks in step.
  for (int m = 0; m < gMarketCount; ++m)
    if (TMarketData* table = MarketAt(m)) table->SetMarketTime(gClock);
  if (gClockMoved) gClockMoved();
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_QUOTE_UPDATE, kQuoteUpdateClock, minuteOfDay);
}

void HandleRealtimeRecords(const BYTE* body, int length) {
  for (int at = 0; at + kRealtimeRecordSize <= length; at += kRealtimeRecordSize) {
    const BYTE* record = body + at;
    const int market = ReadWord(record + kMarketAt);
    // The order of the tests matters. Market 0 also has quotes, so an empty code is what marks a
    // clock record. Notices go before the advice test because a news header holds its id at offset
    // 2, where a large value would look like an advice index.
    if (market == 0 && record[kCodeAt] == 0)
      ApplyClockRecord(ReadWord(record + kSecondWordAt));
    else if (market >= gMarketCount)
      ApplyNotice(record);
    else if (ReadWord(record + kSecondWordAt) >= kAdviceIndexBase)
      ApplyAdviceRecord(record);
    else
      ApplyQuoteRecord(market, record);
  }
}
