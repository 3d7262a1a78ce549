// _TickData: one trading day of the intraday trend: its minute records and
// everything needed to draw it inside its rectangle (price and volume grid
// rows, time lines and labels, the points of the price, average, volume and
// open-interest curves) and the mappings between values and screen rows.
// The day container gives it its rectangle, margins and common scale.
#pragma once

#include "charts/series/series_instrument.h"
#include "charts/series/series_rows.h"
#include "foundation/files/packtime.h"
#include "marketdata/cache/cache_records.h"

#pragma pack(push, 1)
// One minute of the day series.
struct MINUTEREC {
  DWORD price;
  float volume;  // of the minute
  float third;   // market types 1 and 6 the minute's amount, else open interest
  float cumulativeAmount;
  DWORD unread[3];
};
#pragma pack(pop)
static_assert(sizeof(MINUTEREC) == 28);

constexpr int kDayMinuteCapacity = kMaxDayRecords;
constexpr int kDayPointCapacity = 1450;

enum DayPosition { kDayOnly = 1, kDayFirst = 2, kDayLast = 3, kDayMiddle = 4 };

// Converts `count` minute-agent records (cumulative volume and, for market
// types 1 and 6, cumulative amount) into day records (per minute); at most
// kDayMinuteCapacity. Returns the records written (0 when count < 1).
int ConvertAgentMinutes(const SeriesInstrument& instrument, const TRADEREC* source, int count, MINUTEREC* out);

class _TickData {
 public:
  _TickData();
  ~_TickData();
  _TickData(const _TickData&) = delete;
  _TickData& operator=(const _TickData&) = delete;

  // Today's minutes from the minute agent; false (after the message) when
  // the buffer cannot be had. Counts beyond the buffer are cut to it.
  bool LoadAgentMinutes(const TRADEREC* records, int count, const SeriesInstrument& instrument);
  // A history day's records as they are.
  bool LoadMinuteRecords(const MINUTEREC* records, int count, const SeriesInstrument& instrument);

  void SetRect(const RECT& r) { rect = r; }
  void SetMargins(int u, int v, int l, int w, int h);

  DWORD MaxPrice() const;
  DWORD MinPrice() const;
  float MaxVolume() const;
  float MaxOpenInterest() const;
  float MinOpenInterest() const;
  // A third field not above 0 takes the next minute's, from the end back.
  void FillOpenInterestGaps();

  void Layout(const SeriesInstrument& instrument, float ratio, int rowsPerSide);

  int PriceToY(double value) const;
  int OpenInterestToY(double value) const;
  int YToPrice(int y) const;
  int YToVolume(int y) const;
  // Top + l and bottom - h of the volume area; -1, -1 without one.
  void VolumeAxisSpan(int& top, int& bottom) const;
  RECT GetVolumeRect() const;

  // The instrument's numbers and the day.
  DWORD decimals = 0;
  DWORD divisor = 1;
  DWORD minutesPerDay = 1;
  PACKTIME date = 0;
  // The instrument whose file the history day's minutes were read from
  // (market 0, no index: none read yet).
  STKPTR loadedFor;
  char dateLabel[8] = {};
  BYTE history = 0;
  MINUTEREC* minutes = nullptr;
  // Also the day's load state for the chart: -1 waiting for its file.
  int minuteCount = 0;
  float ratio = 0.7f;

  // The common scale, set by the container.
  DWORD highest = 0;
  DWORD lowest = 0;
  float maxVolume = 0;
  float maxOpenInterest = 0;
  float minOpenInterest = 0;
  DWORD reference = 0;
  int fixedStep = 0;
  int position = kDayOnly;

  RECT rect{};
  RECT priceArea{};
  RECT volumeArea{};
  int u = 0, v = 0, l = 0, h = 0, w = 0;
  int splitY = 0;
  FrameLine topLine{};
  FrameLine bottomLine{};

  PriceRow priceRows[kMaxPriceRows] = {};
  int priceRowCount = 0;
  VolumeRow volumeRows[kMaxVolumeRows] = {};
  int volumeRowCount = 0;
  TimeLine timeLines[kMaxTimeLines] = {};
  int timeLineCount = 0;
  TimeLabel timeLabels[kMaxTimeLabels] = {};
  int timeLabelCount = 0;

  POINT dateAt{};
  POINT priceCaptionAt{};
  POINT volumeCaptionAt{};

  MinutePoint* points = nullptr;
  AveragePoint* averages = nullptr;  // null: no average curve
  BarPoint* bars = nullptr;
  BarPoint* openInterest = nullptr;  // market type 2 only
  int pointCount = 0;

 private:
  bool EnsureMinuteBuffer();
  bool EnsurePointBuffers(int marketType);
  void ClearTables();
  void LayoutPriceArea(const SeriesInstrument& instrument, int rowsPerSide);
  void LayoutTimeAxis(const SeriesInstrument& instrument);
  void LayoutCurves(const SeriesInstrument& instrument);
  void LayoutVolumeArea(const SeriesInstrument& instrument);
};
