// The readers of the files the program keeps from the servers, over any
// bytes, laid out as file_input.h says: the bar files (every kind, whole and
// the day-bar look-up), today's tick, tick-summary and minute files, the
// trend history and a downloaded trend day merged into it, the news index,
// the base index with its text, the message files, the drop hand-off file,
// the weights (applied to bars), a ranking answer read for every kind of
// the ranking view and every sort field of the quote list, and a notes list
// with its records' file names. The bars read fill the K-line chart's bar
// table. Today's files are stamped with the program clock, as the program
// leaves them, so that they are read rather than purged as stale; the ticks
// read are laid out by the tick chart and counted into the price
// distribution, the minutes by the minute chart and, with a history day made
// of them, by the multi-day trend, which also lays out the trend days read.
// They run in the throw-away installation (fuzz_tree.h); what they reach is
// noted (reach.h).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charts/series/distribute_price.h"
#include "charts/series/minute_day.h"
#include "charts/series/multi_trend.h"
#include "charts/series/tick_series.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/files/file_io.h"
#include "file_input.h"
#include "fuzz_tree.h"
#include "reach.h"
#include "marketdata/bars/bar_files.h"
#include "marketdata/bars/day_series.h"
#include "marketdata/bars/trend_history.h"
#include "marketdata/cache/cache_file_time.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/news_index.h"
#include "platform/win/winapi.h"
#include "techchart/kline/input/bar_table_cells.h"
#include "techchart/kline/rules/chart_geometry.h"
#include "techchart/kline/rules/ex_rights.h"
#include "views/dragdrop/handoff_file.h"
#include "views/info/base_index.h"
#include "views/info/message_file.h"
#include "views/info/note_list.h"
#include "views/quotelist/ranking_file.h"
#include "views/ranking/ranking_chain.h"
#include "views/ranking/ranking_pass.h"

namespace {

constexpr int kTrendCapacity = 2048;
constexpr PACKTIME kTrendDate = MakePackTime(2026, 12, 10);
constexpr UINT kDropNumber = 77;
// Past the quote list's last sort field.
constexpr int kQuoteListFields = 40;
// Past the bar table's last column; its rows at each end of the bars.
constexpr int kBarTableColumns = 8;
constexpr int kBarTableEndRows = 64;
// A K-line period of minutes and the daily one.
constexpr int kMinutePeriod = 1;
constexpr int kDayPeriod = 8;

bool PutCacheFile(CacheFile kind, const uint8_t* data, size_t size) {
  char path[MAX_PATH];
  const char* code = fuzztree::FirstCode().c_str();
  return fuzztree::PutFile(CacheFilePath(*gMarkets[0], kind, code, path, sizeof path), data, size);
}

// The K-line chart's bar table over the bars: every cell of the rows at
// either end, for a minute and the daily period; and the price range of the
// main pane widened as the chart widens it.
void ShowBars(const BARDATA* bars, int count) {
  const SeriesInstrument instrument = DescribeInstrument(STKPTR(0, 0, 0));
  int cells = 0;
  for (int period : {kMinutePeriod, kDayPeriod}) {
    for (int row = 0; row <= count + 1; ++row) {
      if (row == kBarTableEndRows && count + 1 - kBarTableEndRows > row) row = count + 1 - kBarTableEndRows;
      for (int col = 0; col < kBarTableColumns; ++col) {
        BarTableCell cell;
        cells += MakeBarTableCell(col, row, bars, count, period, instrument, cell) && row > 0;
      }
    }
  }
  fuzzreach::Note("bar-table-cells", cells);
  if (count <= 0) return;
  double lowest = bars[0].low, highest = bars[0].high;
  for (int i = 1; i < count; ++i) {
    lowest = std::min<double>(lowest, bars[i].low);
    highest = std::max<double>(highest, bars[i].high);
  }
  for (bool reversed : {false, true}) {
    double minimum = lowest, maximum = highest;
    WidenMainRange(minimum, maximum, 300, reversed);
    const RECT pane{0, 0, 600, 300};
    for (int y = 0; y <= 300; y += 30) ValueAtPaneY(pane, minimum, maximum, reversed, y);
  }
}

void ReadBars(int kind, CacheFile file, const uint8_t* data, size_t size) {
  if (!PutCacheFile(file, data, size)) return;
  const char* code = fuzztree::FirstCode().c_str();
  for (int wanted : {0, 100}) {
    BARDATA* bars = nullptr;
    int count = 0;
    ReadBarFile(0, &bars, code, count, kind, wanted);
    fuzzreach::Note("bar-file", count);
    if (wanted == 0) ShowBars(bars, count);
    MemFree(bars);
  }
  if (kind == kBarFileDay) {
    BARDATA previous, found;
    ReadDayBar(0, code, kTrendDate, previous, found);
  }
}

// The quote of the first instrument: priced (a quote without a last price
// shows no minutes of today) and closed yesterday at `price`.
void PriceQuote(DWORD price) {
  STKREAL& quote = gMarkets[0]->quotes[0];
  quote.prevClose = price;
  quote.last = price ? price : 1;
}

// The tick chart over the ticks, its cursor stepped along them, and the
// price distribution of the same ticks.
void ShowTicks(const TICKREC* ticks, int n) {
  PriceQuote(n > 0 ? ticks[0].price : 0);
  const SeriesInstrument instrument = DescribeInstrument(STKPTR(0, 0, 0));
  _Tick chart;
  chart.averageShown = 1;
  chart.SetRect({0, 0, 600, 400}, 50, 50, 5, 16);
  chart.SetTicks(ticks, n, instrument);
  chart.Layout(instrument);
  int x = 0, y = 0;
  chart.SetCursorAt(300);
  for (int i = 0; i < 4; ++i) chart.StepNext(x, y);
  chart.StepPrev(x, y);
  for (int at = chart.volumeArea.top; at < chart.volumeArea.bottom; at += 13) chart.YToVolume(at);
  for (int at = chart.priceArea.top; at < chart.priceArea.bottom; at += 13) chart.YToPrice(at, true);
  for (const POINT& p : chart.points) chart.AverageAt(p.x);
  fuzzreach::Note("tick-chart-points", static_cast<long long>(chart.points.size()));

  CDistributePrice distribution(nullptr);
  if (!distribution.LoadTicks(ticks, n, instrument)) return;
  distribution.Build(instrument);
  DWORD largest = 0;
  distribution.MaxLevelTotal(largest);
  for (int nature = 1; nature <= kNatureCount; ++nature) NatureText(nature);
  fuzzreach::Note("price-distribution-levels", static_cast<long long>(distribution.levels.size()));
}

// The multi-day trend over the days, oldest first: laid out both ways of
// centring, its pointer moved over every day and its current minute stepped.
void ShowTrendDays(CMultiTrend& trend, const SeriesInstrument& instrument) {
  trend.SetRect({0, 0, 800, 400});
  long long points = 0;
  for (int options : {0, 0x008}) {
    trend.Layout(instrument, options, 50, 50, 5, 30, 16);
    for (const RECT& r : trend.DayRects()) {
      for (int x = r.left; x < r.right; x += 7) {
        BYTE history = 0;
        trend.PointAt(x, history);
        trend.ValueOfAverageAt(x);
      }
    }
    for (int y = 0; y < 400; y += 20) {
      trend.YToPrice(y);
      trend.YToVolume(y);
    }
    int x = 0;
    trend.SetCurrentAt(400);
    for (int i = 0; i < 4; ++i) trend.StepNext(x);
    for (int i = 0; i < 8; ++i) trend.StepPrev(x);
    points = 0;
    for (const _TickData* day : trend.Days()) points += day->pointCount;
  }
  fuzzreach::Note("multi-day-trend-points", points);
}

// The minute chart over the minutes as the minute agent holds them, then the
// multi-day trend of today behind a history day of the same minutes.
void ShowMinutes(const TRADEREC* minutes, int n) {
  PriceQuote(n > 0 ? minutes[0].close : 0);
  const SeriesInstrument instrument = DescribeInstrument(STKPTR(0, 0, 0));
  _TickData day;
  if (!day.LoadAgentMinutes(minutes, n, instrument)) return;
  day.SetRect({0, 0, 600, 400});
  day.SetMargins(50, 50, 5, 30, 16);
  day.FillOpenInterestGaps();
  day.highest = day.MaxPrice();
  day.lowest = day.MinPrice();
  day.maxVolume = day.MaxVolume();
  day.Layout(instrument, 0.7f, 0);
  fuzzreach::Note("minute-chart-points", day.pointCount);

  std::vector<MINUTEREC> history(kDayMinuteCapacity);
  const int converted = ConvertAgentMinutes(instrument, minutes, n, history.data());
  CMultiTrend trend;
  if (!trend.EnsureToday(minutes, n, instrument) || !trend.PrependHistoryDay(history.data(), converted, instrument))
    return;
  ShowTrendDays(trend, instrument);
}

void ReadTodaySeries(fuzzinput::CacheFileChoice choice, const uint8_t* data, size_t size) {
  const CacheFile file = choice == fuzzinput::kFileTicks         ? CacheFile::kTicks
                         : choice == fuzzinput::kFileTickSummary ? CacheFile::kTickSummary
                                                                 : CacheFile::kMinutes;
  if (!PutCacheFile(file, data, size)) return;
  // Written today by the program clock, as the reply handlers leave it.
  char path[MAX_PATH];
  CacheFilePath(*gMarkets[0], file, fuzztree::FirstCode().c_str(), path, sizeof path);
  const HANDLE stamped = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (stamped == INVALID_HANDLE_VALUE) return;
  StampCacheFile(stamped);
  CloseHandle(stamped);
  const STKPTR instrument(0, 0, 0);
  void* records = nullptr;
  int n = 0;
  if (file == CacheFile::kTicks) {
    if (LoadTickSeries(&records, instrument, n, 0)) ShowTicks(static_cast<const TICKREC*>(records), n);
    fuzzreach::Note("tick-file", n);
  } else if (file == CacheFile::kTickSummary) {
    if (LoadTickSummarySeries(&records, instrument, n, 0)) ShowTicks(static_cast<const TICKREC*>(records), n);
    fuzzreach::Note("tick-summary-file", n);
  } else {
    TRADEHEADER header;
    if (LoadMinuteSeries(&records, instrument, n, header, 0)) ShowMinutes(static_cast<const TRADEREC*>(records), n);
    fuzzreach::Note("minute-file", n);
  }
  MemFree(records);
}

void ReadTrend(bool dayFile, const uint8_t* data, size_t size) {
  const STKPTR instrument(0, 0, 0);
  if (dayFile) {
    char path[MAX_PATH];
    const char* code = fuzztree::FirstCode().c_str();
    if (!fuzztree::PutFile(TrendDayFilePath(*gMarkets[0], code, kTrendDate, path, sizeof path), data, size)) return;
    (void)StoreTrendDay(instrument, kTrendDate);  // a refused day is one more outcome; the reads after it check
  } else if (!PutCacheFile(CacheFile::kTrendHistory, data, size)) {
    return;
  }
  std::vector<TRENDMIN> day(kTrendCapacity);
  int count = 0;
  if (!ReadTrendDayFromFile(0, 0, kTrendDate, day.data(), kTrendCapacity, count)) return;
  fuzzreach::Note(dayFile ? "trend-day-file" : "trend-history-file", count);
  // As the trend chart copies a history day: the records as they are, never
  // more than a day holds.
  std::vector<MINUTEREC> minutes(kDayMinuteCapacity);
  const int copied = std::clamp(count, 0, kDayMinuteCapacity);
  for (int i = 0; i < copied; ++i) std::memcpy(&minutes[static_cast<size_t>(i)], &day[static_cast<size_t>(i)], sizeof(TRENDMIN));
  const SeriesInstrument described = DescribeInstrument(instrument);
  CMultiTrend trend;
  for (int days = 0; days < 3; ++days) {
    if (!trend.PrependHistoryDay(minutes.data(), copied, described)) return;
  }
  ShowTrendDays(trend, described);
}

void ReadNewsIndex(const uint8_t* data, size_t size) {
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "%sdata\\info\\news.ntl", gDataRoot);
  if (!fuzztree::PutFile(path, data, size)) return;
  gNewsIndex.Load();
  NEWSITEM latest[8];
  gNewsIndex.GetLatest(0, latest, 8);
  NEWSITEM found;
  gNewsIndex.FindByTitle(0, "headline", found);
  gNewsIndex.dirty = 1;
  (void)gNewsIndex.Save();  // the save of a fuzzed index is exercised; its outcome is not the check
}

void ReadBaseFiles(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t indexSize = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  const STKPTR instrument(0, 0, 0);
  char path[MAX_PATH];
  if (!BaseFilePath(instrument, fuzzinput::kBaseSection, ".idx", path, sizeof path) ||
      !fuzztree::PutFile(path, data + 2, indexSize) ||
      !BaseFilePath(instrument, fuzzinput::kBaseSection, ".txt", path, sizeof path) ||
      !fuzztree::PutFile(path, data + 2 + indexSize, size - 2 - indexSize))
    return;
  for (const std::vector<BASEINDEXREC>& records : {ReadBaseIndexHead(instrument, fuzzinput::kBaseSection, 16),
                                                   ReadBaseIndexTail(instrument, fuzzinput::kBaseSection, 16)}) {
    for (const BASEINDEXREC& record : records) {
      BaseTitle(record);
      BaseKey(record);
      std::string text;
      CutSection(instrument, fuzzinput::kBaseSection, record, text);
    }
  }
}

void ReadMessages(const uint8_t* data, size_t size) {
  if (!fuzztree::PutFile(".\\sysmsg.txt", data, size)) return;
  std::string bytes;
  if (!ReadMessageFile(".\\sysmsg.txt", bytes)) return;
  SplitMessageLink(bytes, true);
  SplitMessageLink(bytes, false);
}

void ReadDrop(const uint8_t* data, size_t size) {
  char path[MAX_PATH];
  DropFileName(kDropNumber, path, sizeof path);
  if (!fuzztree::PutFile(path, data, size)) return;
  char market[kDropTextSize], code[kDropTextSize];
  ReadDropFile(kDropNumber, market, code);
}

void ReadNotes(const uint8_t* data, size_t size) {
  char path[MAX_PATH];
  if (!NotesListPath(0, path, sizeof path) || !fuzztree::PutFile(path, data, size)) return;
  for (const NOTEITEM& note : ReadNoteList(0)) NoteFileName(note);
}

void ReadWeights(const uint8_t* data, size_t size) {
  char path[MAX_PATH];
  const char* directory = gMarkets[0]->description.directory;
  std::snprintf(path, sizeof path, "%sdata\\%.*s\\weight\\%s.wgt", gDataRoot,
                static_cast<int>(strnlen(directory, sizeof gMarkets[0]->description.directory)), directory,
                fuzztree::FirstCode().c_str());
  if (!fuzztree::PutFile(path, data, size)) return;
  WeightTable weights;
  if (weights.Load(path) <= 0) return;
  BARDATA bars[4] = {};
  for (int i = 0; i < 4; ++i) {
    bars[i].time = MakePackTime(2000 + 8 * i, 6, 1);
    bars[i].open = bars[i].high = bars[i].low = bars[i].close = 10000;
  }
  AdjustForward(bars, 4, weights.Records(), weights.Count());
  AdjustBackward(bars, 4, weights.Records(), weights.Count());
  char tip[256];
  WeightTipText(weights.Records(), weights.Count(), bars[0].time, bars[3].time, 100, 2, tip, sizeof tip);
}

void ReadRanking(const uint8_t* data, size_t size) {
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "..\\tmp\\sortdata.tmp");
  if (!fuzztree::PutFile(path, data, size)) return;
  const TMarketData& market = *gMarkets[0];
  std::vector<DWORD> members;
  for (int i = 0; i < market.count && i < 64; ++i) members.push_back(STKPTR(0, 0, i).Packed());
  std::vector<double> keys(members.size());
  const MKCLASS* cls = market.description.classCount > 0 ? &market.description.classes[0] : nullptr;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  for (int kind = 1; kind <= kRankingKinds; ++kind) {
    for (bool second : {false, true}) {
      if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) != 0) continue;
      ReadRankingPass(file, kind, second, members.data(), static_cast<int>(members.size()), keys.data(), cls);
    }
  }
  CloseHandle(file);
  // The quote list's reading of the same answer, for every sort field.
  std::vector<STKITEM> rows(members.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i].index = static_cast<WORD>(i);
  for (int field = 0; field < kQuoteListFields; ++field) {
    for (bool directionSet : {false, true})
      ReadRankingKeys(path, field, directionSet, rows.data(), static_cast<int>(rows.size()), keys.data());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztree::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzztree::Clean();
  const auto choice = static_cast<fuzzinput::CacheFileChoice>(data[0] % fuzzinput::kCacheFiles);
  ++data;
  --size;
  switch (choice) {
    case fuzzinput::kFileOneMinuteBars: ReadBars(kBarFileOneMinute, CacheFile::kOneMinuteBars, data, size); break;
    case fuzzinput::kFileFiveMinuteBars: ReadBars(kBarFileFiveMinutes, CacheFile::kFiveMinuteBars, data, size); break;
    case fuzzinput::kFileHourBars: ReadBars(kBarFileHour, CacheFile::kHourBars, data, size); break;
    case fuzzinput::kFileDayBars: ReadBars(kBarFileDay, CacheFile::kDayBars, data, size); break;
    case fuzzinput::kFileTicks:
    case fuzzinput::kFileTickSummary:
    case fuzzinput::kFileMinutes: ReadTodaySeries(choice, data, size); break;
    case fuzzinput::kFileTrendHistory: ReadTrend(false, data, size); break;
    case fuzzinput::kFileTrendDay: ReadTrend(true, data, size); break;
    case fuzzinput::kFileNewsIndex: ReadNewsIndex(data, size); break;
    case fuzzinput::kFileBaseIndex: ReadBaseFiles(data, size); break;
    case fuzzinput::kFileMessages: ReadMessages(data, size); break;
    case fuzzinput::kFileDropHandOff: ReadDrop(data, size); break;
    case fuzzinput::kFileWeights: ReadWeights(data, size); break;
    case fuzzinput::kFileRanking: ReadRanking(data, size); break;
    case fuzzinput::kFileNotesList: ReadNotes(data, size); break;
    case fuzzinput::kCacheFiles: break;
  }
  return 0;
}
