/*
 * Builds the requests for market data, news, notes and account changes, and puts them in the
 * request queue. A typical operation looks up the instrument, checks the market right, skips a
 * request already queued, compares the cache file with the market's day and then asks only for
 * what the file lacks. PrepareFileRequest and HeldRecords make that last decision, and may delete
 * a stale file on the way. Both read the market tables, and HeldRecords also writes to the quotes.
 * The requester id, where given, goes along in the record.
 */
#include "feed/requests/request_operations.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "feed/replies/cache_file_io.h"
#include "feed/replies/completed_trading_day.h"
#include "feed/link/normal_clnt.h"
#include "feed/replies/reply_part.h"
#include "feed/replies/reply_sinks.h"
#include "feed/requests/request_kinds.h"
#include "feed/requests/request_queue.h"
#include "foundation/containers/guarded_heap.h"
#include "marketdata/bars/bar_files.h"
#include "marketdata/cache/cache_file_time.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/instruments/time_zones.h"
#include "foundation/files/packtime.h"

namespace {

constexpr int kRightBitsPerMarket = 16;
constexpr int kBitsPerByte = 8;
constexpr BYTE kFirstRightBit = 0x80;

constexpr int kPeriodNMinutes = 3;
constexpr int kPeriodSixtyMinutes = 7;
constexpr int kPeriodDay = 8;
constexpr int kPeriodNDays = 12;
constexpr int kPeriod120Minutes = 13;
constexpr int kPeriod240Minutes = 14;
constexpr int kPeriodFiveMinutes = 4;
constexpr int kFiveMinutes = 5;

// The stale-file trim of history files.
constexpr int kDayBarsDropped = 5;
constexpr int kIntradayTail = 1444;

constexpr int kBaseBlockSize = 256;
constexpr int kBaseSectionText = 1;
constexpr int kBaseSectionSummary = 2;
constexpr int kBaseSectionSized = 3;
constexpr int kTextSuffixLength = 3;

constexpr int kNewsOlder = 1;
constexpr int kNewsNewer = 0;

constexpr int kSunday = 0;
constexpr int kSaturday = 6;
constexpr int kBarSize = sizeof(BARDATA);

// The instrument's market and name record, when the market is loaded and
// holds the index.
const STKNAME* Instrument(int market, int index, TMarketData** table) {
  *table = ReplyMarket(market);
  if (!*table || index < 0 || index >= (*table)->count) return nullptr;
  return &(*table)->names[index];
}

const STKNAME* PermittedInstrument(int market, int index, TMarketData** table) {
  const STKNAME* name = Instrument(market, index, table);
  return name && HasMarketRight(market, name->cls) ? name : nullptr;
}

// Also used for requests that concern no market: the Market field then holds a note category, a
// news type or a ranking mode. The record starts zeroed, so a code cut at 11 characters still ends
// in zero.
REQINFO RequestFor(BYTE kind, int market, const char* code) {
  REQINFO r;
  r.Kind = kind;
  r.Market = static_cast<WORD>(market);
  if (code) strncpy(r.Code, code, kReqCodeSize - 1);
  return r;
}

HANDLE OpenExisting(const char* path, DWORD access) {
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool WriteTimeOf(const char* path, PACKTIME& out) {
  const HANDLE file = OpenExisting(path, GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool got = GetPackedWriteTime(file, out);
  CloseHandle(file);
  return got;
}

// File times are in UTC while marketTime follows the market's own clock. With an offset of 8, a
// file written at 20:00 UTC on 3 March counts as written on 4 March.
PACKTIME MarketDate(const TMarketData& market, PACKTIME utc) {
  ShiftPackTimeHours(utc, market.description.hourOffset);
  return utc & ~kPackTimeBits;
}

bool IsWeekday(PACKTIME date) { return DayOfWeek(date) != kSunday && DayOfWeek(date) != kSaturday; }

// One minute earlier: minute 0 borrows from the hour, hour 0 from the day.
// A time whose fields are out of range is returned unchanged.
PACKTIME MinuteBefore(PACKTIME t) {
  if (PackMonth(t) < 1 || PackMonth(t) > 12 || PackDay(t) < 1 || PackDay(t) > 31 || PackHour(t) > 23 ||
      PackMinute(t) > 59)
    return t;
  unsigned hour = PackHour(t), minute = PackMinute(t);
  PACKTIME date = t & ~kPackTimeBits;
  if (minute > 0) return MakePackTime(PackYear(t), PackMonth(t), PackDay(t), hour, minute - 1);
  if (hour > 0) return MakePackTime(PackYear(t), PackMonth(t), PackDay(t), hour - 1, 59);
  // Midnight: `date` has no time bits, so the OR sets 23:59 on the day before; 1 March 00:00
  // becomes the last of February, 23:59.
  PrevDay(date);
  return date | MakePackTime(0, 0, 0, 23, 59);
}

// An n-minute period uses the coarsest bar file that divides it evenly: n = 120 reads hour bars,
// 15 five-minute bars and 7 one-minute bars. An n of 0 or less falls back to one-minute bars.
int FileKindOfPeriod(int period, int n, CacheFile* file) {
  if (period == kPeriodNMinutes) {
    period = n > 0 && n % kMinutesPerHour == 0 ? kPeriodSixtyMinutes
             : n > 0 && n % kFiveMinutes == 0   ? kPeriodFiveMinutes
                                                : 1;
  }
  if (period >= kPeriodDay && period <= kPeriodNDays) {
    *file = CacheFile::kDayBars;
    return kBarFileDay;
  }
  if (period == kPeriodSixtyMinutes || period == kPeriod120Minutes || period == kPeriod240Minutes) {
    *file = CacheFile::kHourBars;
    return kBarFileHour;
  }
  // Open-ended, so the day and hour tests must come first; otherwise those periods would be taken
  // as five-minute bars.
  if (period >= kPeriodFiveMinutes) {
    *file = CacheFile::kFiveMinuteBars;
    return kBarFileFiveMinutes;
  }
  *file = CacheFile::kOneMinuteBars;
  return kBarFileOneMinute;
}

// A history file last written before today loses its newest bars, which may
// have been built from the live feed; its write time is kept.
void TrimStaleHistory(const TMarketData& market, const char* path, int fileKind) {
  const HANDLE file = OpenExisting(path, GENERIC_READ | GENERIC_WRITE);
  if (file == INVALID_HANDLE_VALUE) return;
  // Kept so that the time can be put back after the cut. With a fresh write time PrepareHistory
  // would count the file as written today and refuse to ask for newer bars.
  FILETIME written;
  PACKTIME writtenPacked;
  if (!GetFileTime(file, nullptr, nullptr, &written) || !GetPackedWriteTime(file, writtenPacked) ||
      CompareDate(MarketDate(market, writtenPacked), market.marketTime) >= 0) {
    CloseHandle(file);
    return;
  }
  const int records = static_cast<int>(GetFileSize(file, nullptr) / kBarSize);
  int keep = 0;
  if (fileKind == kBarFileDay) {
    // 100 day bars leave 95; a file with 5 or fewer is emptied.
    keep = std::max(records - kDayBarsDropped, 0);
  } else if (records > 1) {
    // For intraday files the last date's bars are dropped. Of 2000 bars, the last 1444 are read;
    // if 200 of them carry the last date, `first` stops at 1244 and `keep` is 2000 - 1444 + 1244 =
    // 1800. A file with a single bar skips this branch and is emptied.
    const int n = std::min(records, kIntradayTail);
    BARDATA* tail = new (std::nothrow) BARDATA[n];
    DWORD read = 0;
    const DWORD bytes = static_cast<DWORD>(n) * kBarSize;
    if (tail && SetFilePointer(file, (records - n) * kBarSize, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
        ReadFile(file, tail, bytes, &read, nullptr) && read == bytes) {
      const PACKTIME lastDate = tail[n - 1].time & ~kPackTimeBits;
      // The length test guards the index. When the bar kMinutesPerDay places earlier still has the
      // last date, `keep` stays 0 and the whole file is dropped.
      if (n <= kMinutesPerDay || (tail[n - 1 - kMinutesPerDay].time & ~kPackTimeBits) != lastDate) {
        int first = n - 1;
        while (first > 0 && (tail[first - 1].time & ~kPackTimeBits) == lastDate) --first;
        keep = records - n + first;
      }
    } else {
      keep = records;
    }
    delete[] tail;
  }
  // A cache: untrimmed, the bars stay until the next request trims them.
  if (keep < records && SetFilePointer(file, keep * kBarSize, nullptr, FILE_BEGIN) == static_cast<DWORD>(keep * kBarSize))
    (void)SetEndOfFile(file);
  (void)SetFileTime(file, nullptr, nullptr, &written);  // a cache the server refills: at worst its file counts as written today
  CloseHandle(file);
}

bool PrepareHistory(const TMarketData& market, const char* path, DWORD& value, DWORD& data, bool older) {
  // `value` brings in the file kind and takes out the start date, so it is read before both are
  // cleared. A missing file or one without a readable bar returns true with both at 0.
  const int fileKind = static_cast<int>(value);
  value = data = 0;
  const HANDLE file = OpenExisting(path, GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return true;
  const int records = static_cast<int>(GetFileSize(file, nullptr) / kBarSize);
  PACKTIME writtenUtc = 0;
  GetPackedWriteTime(file, writtenUtc);
  BARDATA bar{};
  DWORD read = 0;
  const LONG at = older ? 0 : (records - 1) * kBarSize;
  const bool haveBar = records > 0 && SetFilePointer(file, at, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                       ReadFile(file, &bar, kBarSize, &read, nullptr) && read == static_cast<DWORD>(kBarSize);
  CloseHandle(file);
  if (!haveBar) return true;
  if (!older) {
    // A last bar on 5 March asks from 6 March. Nothing is asked when that day is the market's
    // current day or later, or when the file was already written today.
    const PACKTIME from = NextDayValue(bar.time & ~kPackTimeBits);
    if (CompareDate(from, market.marketTime) >= 0 ||
        CompareDate(MarketDate(market, writtenUtc), market.marketTime) >= 0)
      return false;
    value = from;
    return true;
  }
  if (records >= gMaxDataRecords) return false;
  if (fileKind == kBarFileDay) {
    PACKTIME day = bar.time;
    PrevDay(day);
    data = day;
  } else {
    // A first bar at 09:31 gives 09:30 as the end of the range, so the bar already held is not
    // asked for again.
    data = MinuteBefore(bar.time);
  }
  return true;
}

// Tests nothing itself: where a right is needed, PermittedInstrument has checked it before.
void QueueIfAllowed(REQINFO& r) { gReqQueue.QueueRequest(r); }

// Ticks and minute series: held-record count to continue from, or -1 when
// nothing is to be asked. A lagging quote catches up with the file's last record.
int HeldRecords(TMarketData& market, const STKNAME& name, const char* path, int headerSize, int recordSize,
                int priceAt, int volumeAt) {
  PACKTIME written = 0;
  if (!WriteTimeOf(path, written)) return 0;
  if (market.IsCacheFileStale(name.cls, written)) {
    (void)DeleteFileA(path);  // a stale cache file: the answer writes over it
    return 0;
  }
  const LONG size = CacheFileSize(path);
  const int records = size > headerSize ? (size - headerSize) / recordSize : 0;
  if (records > 0) {
    // Shared by ticks and trades, so it must be no smaller than the larger record.
    BYTE record[kTradeRecSize];
    if (ReadFileAt(path, headerSize + (records - 1) * recordSize, record, recordSize) == recordSize) {
      DWORD price;
      float volume;
      std::memcpy(&price, record + priceAt, sizeof price);
      std::memcpy(&volume, record + volumeAt, sizeof volume);
      STKREAL& quote = market.quotes[name.index];
      // Volume decides which is newer; a quote at or beyond the file's volume keeps its price.
      if (quote.volume < volume) {
        quote.last = price;
        quote.volume = volume;
      }
    }
  }
  // Records can be continued only on a weekday on which this class has rolled over to the market's
  // date. A missing or stale file has returned 0 earlier, so it is asked for even at the weekend.
  const bool continues = IsWeekday(market.marketTime) &&
                         CompareDate(market.rollDates[name.cls], market.marketTime) == 0;
  return continues ? records : -1;
}

}  // namespace

bool HasMarketRight(int market, int cls) {
  if (gReplySinks.hasMarketRight) return gReplySinks.hasMarketRight(market, cls);
  if (!gNormalClnt || market < 0 || market >= kMaxMarkets || cls < 0 || cls >= kRightBitsPerMarket) return false;
  // One bit per class, 16 to a market, highest bit first. Market 2, class 3 is bit 35: byte 4,
  // mask 0x80 >> 3 = 0x10.
  const int bit = market * kRightBitsPerMarket + cls;
  return gNormalClnt->Rights().marketRights[bit / kBitsPerByte] & (kFirstRightBit >> (bit % kBitsPerByte));
}

bool PrepareFileRequest(int kind, int market, int cls, const char* path, DWORD& value, DWORD& data, bool older) {
  const TMarketData* table = ReplyMarket(market);
  if (kind == kReqHistory || kind == kReqHistoryOlder) return table && PrepareHistory(*table, path, value, data, older);
  const DWORD section = value;
  value = data = 0;
  PACKTIME written = 0;
  if (!WriteTimeOf(path, written)) return true;
  if (!table) return true;
  const bool sameDay = CompletedDayOfFile(*table, cls, written) == CompletedDayNow(*table, cls);
  switch (kind) {
    case kReqWeights:
    case kReqNoteList:
      if (sameDay) return false;
      (void)DeleteFileA(path);  // a stale cache file: the answer writes over it
      return true;
    case kReqBaseIndex: {
      // A base index is also refreshed after a login: one written before the login time is stale
      // even on the same trading day.
      const bool beforeLogin = gNormalClnt && written < gNormalClnt->LoginTime();
      if (beforeLogin || !sameDay) {
        (void)DeleteFileA(path);  // a stale cache file: the answer writes over it
        char text[MAX_PATH];
        const size_t length = strnlen(path, sizeof text - 1);
        if (length >= kTextSuffixLength) {
          std::memcpy(text, path, length);
          // Overwrites the last three characters and adds the terminator, so a path ending in
          // 3.idx becomes 3.txt.
          std::memcpy(text + length - kTextSuffixLength, "txt", kTextSuffixLength + 1);
          (void)DeleteFileA(text);  // its text, stale with it
        }
        return true;
      }
      if (section == kBaseSectionText || section == kBaseSectionSummary) return false;
      // Counts whole 256-byte blocks held: 1000 bytes give 3. The max turns a negative size into 0
      // before the unsigned cast.
      value = static_cast<DWORD>(std::max<LONG>(CacheFileSize(path), 0)) / kBaseBlockSize;
      return true;
    }
    default:
      return true;
  }
}

void RequestNameTable(int market) {
  REQINFO r = RequestFor(kReqNameTable, market, nullptr);
  QueueIfAllowed(r);
}

void RequestHistory(int market, int index, int periodCode, int n, bool older, DWORD requester) {
  TMarketData* table;
  const STKNAME* name = PermittedInstrument(market, index, &table);
  if (!name) return;
  CacheFile file;
  const int fileKind = FileKindOfPeriod(periodCode, n, &file);
  // Checked before the file is touched, so a waiting request does not lead to another trim.
  if (gReqQueue.IsHistoryRequestQueued(name->code, market, fileKind)) return;
  char path[MAX_PATH];
  if (!*CacheFilePath(*table, file, name->code, path, sizeof path)) return;
  // Must precede PrepareFileRequest, which takes the start from the last bar left in the file.
  TrimStaleHistory(*table, path, fileKind);
  DWORD value = static_cast<DWORD>(fileKind), data = 0;
  // The kind follows the bar file and not `older`. Both kinds build the same frame, in which Value
  // and Data tell the direction.
  const BYTE kind = fileKind == kBarFileDay ? kReqHistoryOlder : kReqHistory;
  if (!PrepareFileRequest(kind, market, name->cls, path, value, data, older)) return;
  REQINFO r = RequestFor(kind, market, name->code);
  r.SubKind = static_cast<DWORD>(fileKind);
  r.Value = value;
  r.Data = data;
  r.Requester = requester;
  QueueIfAllowed(r);
}

void RequestTicks(int market, int index, DWORD requester) {
  TMarketData* table;
  const STKNAME* name = PermittedInstrument(market, index, &table);
  if (!name || gReqQueue.IsTickRequestQueued(name->code, market)) return;
  char path[MAX_PATH];
  if (!*CacheFilePath(*table, CacheFile::kTicks, name->code, path, sizeof path)) return;
  // A tick file has no header; price is at byte 4 of a record and volume at byte 8.
  const int held = HeldRecords(*table, *name, path, 0, kTickRecSize, 4, 8);
  if (held < 0) return;
  REQINFO r = RequestFor(kReqTicks, market, name->code);
  r.Value = static_cast<DWORD>(held);
  r.Requester = requester;
  QueueIfAllowed(r);
}

void RequestTrades(int market, int index, DWORD requester) {
  TMarketData* table;
  const STKNAME* name = PermittedInstrument(market, index, &table);
  if (!name || gReqQueue.IsTradeRequestQueued(name->code, market)) return;
  char path[MAX_PATH];
  if (!*CacheFilePath(*table, CacheFile::kMinutes, name->code, path, sizeof path)) return;
  // Trade records follow a header, with price at byte 0 and volume at byte 4.
  const int held = HeldRecords(*table, *name, path, kTradeHeaderSize, kTradeRecSize, 0, 4);
  if (held < 0) return;
  REQINFO r = RequestFor(kReqTrades, market, name->code);
  r.SubKind = 1;
  r.Value = static_cast<DWORD>(held);
  r.Requester = requester;
  QueueIfAllowed(r);
}

void RequestTickSummary(int market, int index, DWORD value, DWORD requester) {
  TMarketData* table;
  const STKNAME* name = PermittedInstrument(market, index, &table);
  if (!name || gReqQueue.IsTickSummaryQueued(name->code, market)) return;
  REQINFO r = RequestFor(kReqTickSummary, market, name->code);
  r.Value = value;
  r.Requester = requester;
  QueueIfAllowed(r);
}

void RequestTrend(int market, int index, PACKTIME date, DWORD requester) {
  TMarketData* table;
  const STKNAME* name = PermittedInstrument(market, index, &table);
  if (!name) return;
  REQINFO r = RequestFor(kReqTrendDay, market, name->code);
  r.Value = date & ~kPackTimeBits;
  r.Requester = requester;
  QueueIfAllowed(r);
}

void RequestNoteList(int category) {
  char path[MAX_PATH];
  if (!FormatPath(path, sizeof path, "%sdata\\notes\\notes%d.ls2", gDataRoot, category)) return;
  DWORD value = 0, data = 0;
  // Notes belong to no market, so market 0 and class 0 supply the trading day for the freshness
  // test. The category selects the file, as notes3.ls2 for 3, and later fills the Market field.
  if (!PrepareFileRequest(kReqNoteList, 0, 0, path, value, data, false)) return;
  REQINFO r = RequestFor(kReqNoteList, category, nullptr);
  QueueIfAllowed(r);
}

void RequestNoteText(int category, const char* name, int number) {
  REQINFO r = RequestFor(kReqNoteText, category, nullptr);
  r.SubKind = static_cast<DWORD>(number);
  std::memcpy(r.Text, name, kNoteNameSize - 1);
  r.Text[kNoteNameSize - 1] = 0;
  QueueIfAllowed(r);
}

void RequestNewsList(bool older, int type) {
  int64_t id = gNewsIndex.LatestId(older ? kNewsOlder : kNewsNewer, type);
  // An id of 120 sends 119 for older news and 121 for newer. A negative id leaves nothing to go
  // back from, so the request turns to newer news, and -1 sends 0. At id 0 no older id is left,
  // and nothing is asked.
  if (older && id < 0) older = false;
  if (older && id == 0) return;
  REQINFO r = RequestFor(kReqNews, type, nullptr);
  r.SubKind = kNewsList;
  r.Value = static_cast<DWORD>(older ? id - 1 : id + 1);
  r.Data = older ? 1 : 0;
  QueueIfAllowed(r);
}

void RequestNewsText(const NEWSITEM& item) {
  REQINFO r = RequestFor(kReqNews, static_cast<int>(NewsType(item)), nullptr);
  r.SubKind = kNewsText;
  r.Value = item.id;
  QueueIfAllowed(r);
}

bool RequestBaseIndex(int market, int index, int section, DWORD requester) {
  TMarketData* table;
  const STKNAME* name = Instrument(market, index, &table);
  char suffix[16], path[MAX_PATH];
  snprintf(suffix, sizeof suffix, "%u.idx", static_cast<unsigned>(section));
  if (!name || !MarketFilePath(*table, "base", name->code, suffix, path, sizeof path)) return false;
  DWORD value = static_cast<DWORD>(section), data = 0;
  if (!PrepareFileRequest(kReqBaseIndex, market, name->cls, path, value, data, false)) return false;
  REQINFO r = RequestFor(kReqBaseIndex, market, name->code);
  // PrepareFileRequest has overwritten `value`, so the section is taken from the parameter again;
  // the block count is sent for section 3 alone.
  r.Value = static_cast<DWORD>(section);
  r.Data = section == kBaseSectionSized ? value : 0;
  r.Requester = requester;
  QueueIfAllowed(r);
  return true;
}

void RequestBaseText(int market, int index, int section, const char* text, DWORD value, DWORD data, DWORD requester) {
  TMarketData* table;
  const STKNAME* name = Instrument(market, index, &table);
  if (!name) return;
  REQINFO r = RequestFor(kReqBaseText, market, name->code);
  r.SubKind = static_cast<DWORD>(section);
  if (text) strncpy(r.Text, text, kReqTextSize - 1);
  r.Value = value;
  r.Data = data;
  r.Requester = requester;
  QueueIfAllowed(r);
}

void RequestWeights(int market, int index, DWORD requester) {
  TMarketData* table;
  const STKNAME* name = PermittedInstrument(market, index, &table);
  char path[MAX_PATH];
  if (!name || !MarketFilePath(*table, "weight", name->code, ".wgt", path, sizeof path)) return;
  DWORD value = 0, data = 0;
  if (!PrepareFileRequest(kReqWeights, market, name->cls, path, value, data, false)) return;
  REQINFO r = RequestFor(kReqWeights, market, name->code);
  r.Requester = requester;
  QueueIfAllowed(r);
}

void RequestInstrumentInfo(int market, int index) {
  TMarketData* table;
  const STKNAME* name = Instrument(market, index, &table);
  if (!name) return;
  REQINFO r = RequestFor(kReqInstrumentInfo, market, name->code);
  QueueIfAllowed(r);
}

bool RequestSortData(DWORD extra, DWORD fieldId, int count, STKMS* keys, DWORD requester, int mode) {
  // Takes over `keys` whatever the result: a refused field frees them here, otherwise the request
  // record holds them for ReleaseRequest.
  if (ServerSortCode(fieldId) < 0) {
    MemFree(keys);
    return false;
  }
  REQINFO r = RequestFor(kReqRanking, mode, nullptr);
  r.SubKind = fieldId;
  // With keys the count is limited to the list size. Without them it is a block id cut to the 16
  // bits of the wire field, so 70000 becomes 4464.
  r.Value = keys ? static_cast<DWORD>(std::clamp(count, 0, kMaxKeysPerList)) : static_cast<DWORD>(count & 0xFFFF);
  r.Keys = keys;
  r.Extra = extra;
  r.Requester = requester;
  QueueIfAllowed(r);
  return true;
}

void RequestSystemMessages() {
  REQINFO r = RequestFor(kReqSystemMessages, 0, nullptr);
  QueueIfAllowed(r);
}

void RequestRealtimeMessages(DWORD messageClass) {
  REQINFO r = RequestFor(kReqRealtimeMessages, 0, nullptr);
  r.Value = messageClass;
  QueueIfAllowed(r);
}

void RequestQuoteSnapshot(EArray<STKMS>* list) {
  REQINFO r = RequestFor(kReqSnapshot, 0, nullptr);
  // The list must be new-allocated, since the record owns it from here.
  r.Instruments = list;
  QueueIfAllowed(r);
}

void RequestPasswordChange(const char* password) {
  REQINFO r = RequestFor(kReqPasswordChange, 0, nullptr);
  // The password travels in Code, where BuildRequestBody reads it; the buffer must have 11 bytes
  // to read.
  std::memcpy(r.Code, password, kReqCodeSize - 1);
  r.Code[kReqCodeSize - 1] = 0;
  QueueIfAllowed(r);
}
