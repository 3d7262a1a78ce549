// Replies that write series files: minute series, ticks, tick summaries, bar
// history, trend days and advice.
#include <cmath>
#include <cstring>
#include <new>

#include "feed/replies/advice_merge.h"
#include "feed/replies/bar_merge.h"
#include "feed/replies/cache_file_io.h"
#include "marketdata/custom_messages.h"
#include "feed/replies/reply_dispatch.h"
#include "feed/replies/reply_part.h"
#include "feed/requests/request_kinds.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/create_directories.h"
#include "marketdata/cache/cache_file_time.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/bars/trend_history.h"

namespace {

// Replies that echo (sub-kind, market, code, u32) before their records.
constexpr int kSeriesMarketAt = 1;
constexpr int kSeriesCodeAt = 2;
constexpr int kSeriesDataAt = 14;
// The tick summary echoes (market, code, u32).
constexpr int kSummaryCodeAt = 1;
constexpr int kSummaryDataAt = 13;
constexpr int kTrendDateAt = 10;
constexpr int kAdviceCodeAt = 1;
constexpr int kAdviceDataAt = 9;

struct SeriesReply {
  CacheFile file;
  int marketAt;
  int codeAt;
  int dataAt;
  int recordSize;
  // The record's price and cumulative volume, for the quote's catch-up.
  int priceAt;
  int volumeAt;
  bool deleteOnFirst;
  bool stamp;
};

constexpr SeriesReply kMinuteSeries{CacheFile::kMinutes, kSeriesMarketAt, kSeriesCodeAt, kSeriesDataAt,
                                    kTradeRecSize, 0, 4, false, true};
constexpr SeriesReply kTicks{CacheFile::kTicks, kSeriesMarketAt, kSeriesCodeAt, kSeriesDataAt, kTickRecSize, 4, 8,
                             false, true};
// Stamped as the other day files: the staleness purge reads the program
// clock's date off every day file, and an unstamped file carries the host's.
constexpr SeriesReply kTickSummary{CacheFile::kTickSummary, 0, kSummaryCodeAt, kSummaryDataAt, kTickRecSize, 4, 8,
                                   true, true};

// The quote lags the series: it takes the last record's price and volume,
// unless that volume is no number (NaN or infinity).
void CatchUpQuote(STKPTR instrument, const BYTE* record, const SeriesReply& kind) {
  TMarketData* market = ReplyMarket(instrument.market);
  if (!market || !market->quotes) return;
  STKREAL& quote = market->quotes[instrument.index];
  DWORD price;
  float volume;
  std::memcpy(&price, record + kind.priceAt, sizeof price);
  std::memcpy(&volume, record + kind.volumeAt, sizeof volume);
  if (std::isfinite(volume) && quote.volume < volume) {
    quote.last = price;
    quote.volume = volume;
  }
}

// The part's whole records and where they start. The minute series' part 0
// carries the file header in front of them.
int SeriesRecords(const ReplyPart& part, const SeriesReply& kind, int* dataAt) {
  const bool withHeader = kind.file == CacheFile::kMinutes && part.First();
  *dataAt = kind.dataAt + (withHeader ? kTradeHeaderSize : 0);
  return part.length > *dataAt ? (part.length - *dataAt) / kind.recordSize : 0;
}

// Writes the part's records; true when it had any. The first record of the
// minute series' part 0 replaces the stored last one.
bool WriteSeriesPart(const ReplyPart& part, const SeriesReply& kind, const TMarketData& market, const char* path) {
  const bool withHeader = kind.file == CacheFile::kMinutes && part.First();
  int dataAt = 0;
  const int records = SeriesRecords(part, kind, &dataAt);
  if (records <= 0) return false;
  char folder[MAX_PATH];
  (void)CreateDirectories(CacheFolderPath(market, kind.file, folder, sizeof folder));  // the open below reports
  if (kind.deleteOnFirst && part.First()) (void)DeleteFileA(path);  // written over below when it stays
  const HANDLE file = OpenForWriting(path, false);
  if (file == INVALID_HANDLE_VALUE) return true;
  bool good = true;
  if (withHeader) {
    good = SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
           WriteAll(file, part.body + kind.dataAt, kTradeHeaderSize);
  }
  // The records go behind the whole records the file holds (part 0 of the
  // minute series over the last of them): a torn tail that an interrupted
  // write left is written over and cut off, never taken as the start of a
  // record. For a sound file this is its end.
  const DWORD header = kind.file == CacheFile::kMinutes ? kTradeHeaderSize : 0;
  const DWORD size = GetFileSize(file, nullptr);
  const DWORD whole = size > header ? (size - header) / kind.recordSize : 0;
  const DWORD at = header + (whole - (withHeader && whole > 0 ? 1 : 0)) * kind.recordSize;
  good = good && SetFilePointer(file, static_cast<LONG>(at), nullptr, FILE_BEGIN) == at &&
         WriteAll(file, part.body + dataAt, static_cast<DWORD>(records) * kind.recordSize) && SetEndOfFile(file);
  if (good && kind.stamp) StampCacheFile(file);
  CloseHandle(file);
  if (!good) (void)DeleteFileA(path);  // a cache file: one that stays is asked for again
  return true;
}

void OnSeries(const ReplyPart& part, const SeriesReply& kind, BYTE type) {
  if (part.length <= kind.codeAt + kWireCodeSize) return;
  const int marketNumber = part.body[kind.marketAt];
  TMarketData* market = ReplyMarket(marketNumber);
  if (!market) return;
  char code[kReplyCodeSize], path[MAX_PATH];
  CodeOfField(part.body + kind.codeAt, code);
  if (!*CacheFilePath(*market, kind.file, code, path, sizeof path)) return DropUnsafeReply(part, code);
  const bool hadRecords = WriteSeriesPart(part, kind, *market, path);
  if (!hadRecords && !part.Last()) return;
  STKPTR instrument;
  if (!FindReplyInstrument(marketNumber, part.body + kind.codeAt, instrument)) return;
  if (part.Last() && hadRecords) {
    int dataAt = 0;
    const int records = SeriesRecords(part, kind, &dataAt);
    CatchUpQuote(instrument, part.body + dataAt + (records - 1) * kind.recordSize, kind);
  }
  Announce(type, part.Percent(), instrument.Packed());
}

struct BarFileKind {
  int minKind;
  CacheFile file;
};
// The bar file of a file kind: the first entry whose kind is at most it.
constexpr BarFileKind kBarFiles[] = {{8, CacheFile::kDayBars},
                                     {7, CacheFile::kHourBars},
                                     {4, CacheFile::kFiveMinuteBars},
                                     {0, CacheFile::kOneMinuteBars}};

CacheFile BarFileOf(int fileKind) {
  for (const BarFileKind& entry : kBarFiles)
    if (fileKind >= entry.minKind) return entry.file;
  return CacheFile::kOneMinuteBars;
}

// A day file holds no day after the market's own date: a bar from a server
// whose clock ran ahead would stand in the history as a day done, in front of
// every later day the charts draw. Keeps the bars on or before `date` (none
// is dropped while the market's clock has no date yet); returns how many.
int DropBarsAfterDate(BARDATA* bars, int count, PACKTIME date) {
  if (PackYear(date) == 0) return count;
  const PACKTIME last = date & ~kPackTimeBits;
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if ((bars[i].time & ~kPackTimeBits) <= last) bars[kept++] = bars[i];
  return kept;
}

constexpr DWORD kPercentShift = 8;
constexpr DWORD kByteMask = 0xFF;

}  // namespace

void OnMinuteSeries(const ReplyPart& part) { OnSeries(part, kMinuteSeries, kWireTrades); }
void OnTicks(const ReplyPart& part) { OnSeries(part, kTicks, kWireTicks); }
void OnTickSummary(const ReplyPart& part) { OnSeries(part, kTickSummary, kWireTickSummary); }

void OnBarHistory(const ReplyPart& part) {
  if (part.length < kSeriesDataAt) return;
  const int fileKind = part.body[0];
  const int marketNumber = part.body[kSeriesMarketAt];
  TMarketData* market = ReplyMarket(marketNumber);
  if (!market) return;
  char code[kReplyCodeSize], folder[MAX_PATH], path[MAX_PATH];
  CodeOfField(part.body + kSeriesCodeAt, code);
  const CacheFile file = BarFileOf(fileKind);
  if (!*CacheFilePath(*market, file, code, path, sizeof path)) return DropUnsafeReply(part, code);
  int records = (part.length - kSeriesDataAt) / static_cast<int>(sizeof(BARDATA));
  if (records > 0) {
    (void)CreateDirectories(CacheFolderPath(*market, file, folder, sizeof folder));  // the write reports
    BARDATA* bars = new (std::nothrow) BARDATA[records];
    if (bars) {
      std::memcpy(bars, part.body + kSeriesDataAt, static_cast<size_t>(records) * sizeof(BARDATA));
      if (file == CacheFile::kDayBars) records = DropBarsAfterDate(bars, records, market->marketTime);
      if (records > 0) MergeBarRecords(path, bars, fileKind, records);
      delete[] bars;
    }
  }
  // The stamp says the file was brought up to date today. An answer for newer
  // bars that brought none (or none the file takes) counts as well, so that
  // the day's later requests neither cut the file again nor ask again.
  if (part.Last() && gReqQueue.IsForwardHistoryInFlight(code, marketNumber, fileKind)) StampCacheFileAt(path);
  STKPTR instrument;
  if (!FindReplyInstrument(marketNumber, part.body + kSeriesCodeAt, instrument)) return;
  const DWORD low = ((static_cast<DWORD>(part.Percent()) & kByteMask) << kPercentShift) | (fileKind & kByteMask);
  Announce(kWireHistory, low, instrument.Packed());
}

void OnTrendDay(const ReplyPart& part) {
  if (part.length < kSeriesDataAt) return;
  const int marketNumber = part.body[kSeriesMarketAt];
  TMarketData* market = ReplyMarket(marketNumber);
  if (!market) return;
  char code[kReplyCodeSize], path[MAX_PATH], folder[MAX_PATH];
  CodeOfField(part.body + kSeriesCodeAt, code);
  PACKTIME date;
  std::memcpy(&date, part.body + kTrendDateAt, sizeof date);
  date &= ~kPackTimeBits;
  if (!*TrendDayFilePath(*market, code, date, path, sizeof path)) return DropUnsafeReply(part, code);
  if (part.length - kSeriesDataAt >= kTrendMinSize) {
    (void)CreateDirectories(CacheFolderPath(*market, CacheFile::kTrendHistory, folder, sizeof folder));
    (void)StoreReplyBytes(path, part.body + kSeriesDataAt, part.length - kSeriesDataAt, part.First(), false);  // a cache of the server's answer: asked again when missing
  } else if (part.First()) {
    (void)DeleteFileA(path);  // a day file left by an earlier reply is not this answer's
  }
  if (!part.Last()) return;
  STKPTR instrument;
  if (!FindReplyInstrument(marketNumber, part.body + kSeriesCodeAt, instrument)) return;
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
    (void)StoreTrendDay(instrument, date);  // a cache: a day not kept is asked again
    (void)DeleteFileA(path);  // the next day's download starts the file afresh
  }
  TrendDayArrival arrival{instrument.Packed(), date};
  if (gMainFrameWnd)
    SendMessageA(gMainFrameWnd, WM_DATA_ARRIVED, static_cast<WPARAM>(kWireTrendDay) << 16,
                 reinterpret_cast<LPARAM>(&arrival));
}

void OnAdvice(const ReplyPart& part) {
  if (part.length <= kAdviceDataAt) return;
  const int marketNumber = part.body[0];
  TMarketData* market = ReplyMarket(marketNumber);
  if (!market) return;
  char code[kReplyCodeSize], path[MAX_PATH];
  CodeOfField(part.body + kAdviceCodeAt, code);
  if (!MarketFilePath(*market, "advice", code, ".adv", path, sizeof path)) return DropUnsafeReply(part, code);
  const int records = (part.length - kAdviceDataAt) / kAdviceRecordSize;
  if (records > 0) MergeAdviceRecords(path, part.body + kAdviceDataAt, records);
  STKPTR instrument;
  if (part.Last() && FindReplyInstrument(marketNumber, part.body + kAdviceCodeAt, instrument))
    Announce(kWireAdvice, 0, instrument.Packed());
}
