// CDistributePrice: the day's ticks as a price-volume distribution: the lots
// traded at every price split by the side the ticks traded on, each price
// classed against the previous close, and for futures the lots by trade
// nature. It works on a copy of the ticks of its own.
#pragma once

#include <vector>

#include "charts/series/series_instrument.h"
#include "marketdata/cache/cache_records.h"

class TDrawGrid;

struct PriceBar {
  DWORD price;
  DWORD activeLots;   // side byte not 0
  DWORD atAskLots;    // side byte 0
  BYTE cls;           // 1 above the previous close, 2 at it, 3 below

  // Both sides' lots, at most 0xFFFFFFFF.
  DWORD Lots() const;
};

// Trade natures, as the detail grid names them.
enum TradeNature {
  kNatureLongSwitch = 1,   // 多换
  kNatureShortSwitch,      // 空换
  kNatureDoubleOpen,       // 双开
  kNatureDoubleClose,      // 双平
  kNatureLongOpen,         // 多开
  kNatureShortOpen,        // 空开
  kNatureShortClose,       // 空平
  kNatureLongClose,        // 多平
};
constexpr int kNatureCount = 8;

// The nature of a tick from its open-interest change and lots, both already
// divided by the volume unit and truncated, and its side byte.
int TickNature(long long change, long long lots, BYTE side);
// Its text: "多换" .. "多平".
const char* NatureText(int nature);

// The open-interest change of tick i: against the tick before it; the first
// tick against yesterday's open interest whenever the instrument's extra
// record is filled (a contract's first day holds 0 there), else 0.
double OpenInterestChange(const TICKREC* ticks, int i, const SeriesInstrument& instrument);

class CDistributePrice {
 public:
  explicit CDistributePrice(TDrawGrid* grid) : grid_(grid) {}
  ~CDistributePrice() = default;

  // False after the memory message when the copy cannot be had.
  bool LoadTicks(const TICKREC* ticks, int count, const SeriesInstrument& instrument);
  // The levels and totals from the copy; as often as wanted.
  void Build(const SeriesInstrument& instrument);
  DWORD AddTick(const TICKREC& tick, DWORD reference);
  // The largest level total; returns the number of levels.
  int MaxLevelTotal(DWORD& out) const;

  DWORD decimals = 0;
  float divisor = 1;
  std::vector<PriceBar> levels;
  // Every lot sum below stops at 0xFFFFFFFF rather than wrapping.
  DWORD largestLevel = 0;
  DWORD total = 0;
  DWORD natures[kNatureCount + 1] = {};  // index = nature
  DWORD partial[kNatureCount + 1] = {};  // second counts of natures 5-8
  TDrawGrid* grid() const { return grid_; }
  const std::vector<TICKREC>& copy() const { return ticks_; }

 private:
  // Per-tick open-interest changes of the copy, in a list of their own so
  // that the copy stays cumulative and Build can run again.
  std::vector<float> PrepareOpenInterest(const SeriesInstrument& instrument) const;

  std::vector<TICKREC> ticks_;
  TDrawGrid* grid_;
};
