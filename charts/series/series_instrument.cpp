/*
 * Copies what the market tables know of one instrument into a plain struct for the series, with
 * the struct's defaults standing wherever the lookup or the class gives nothing, and derives the
 * display multiplier and the last trading date that go with it.
 */
#include "charts/series/series_instrument.h"

#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"

SeriesInstrument DescribeInstrument(STKPTR instrument) {
  SeriesInstrument d;
  d.instrument = instrument;
  const STKNAME* name = GetInstrument(instrument);
  if (!name) return d;
  // Reached only after the name lookup has succeeded, so an unknown instrument does not index
  // gMarkets.
  const TMarketData* table = gMarkets[instrument.market];
  d.table = table;
  d.marketType = table->description.type;
  d.cls = table->ClassOfInstrument(instrument.index);
  d.divisor = name->priceDivisor ? name->priceDivisor : 1;
  d.decimals = name->decimals;
  d.volumeUnit = VolumeDivisor(*name);
  if (d.cls < table->description.classCount) {
    const MKCLASS& c = table->description.classes[d.cls];
    d.minutesPerDay = static_cast<DWORD>(c.minutesPerDay) + 1;
    d.classFlag = c.flags != 0;
  }
  d.quote = table->quotes ? &table->quotes[instrument.index] : nullptr;
  return d;
}

DWORD PriceUnit(DWORD divisor, DWORD decimals) {
  int digits = 0;
  for (DWORD v = divisor; v; v /= 10) ++digits;
  DWORD unit = 1;
  // Divisor 1000 with 2 decimals has 4 digits, so e starts at 1 and the unit is 10. The signed
  // cast lets e go negative when the decimals outnumber the digits, which leaves 1.
  for (int e = digits - static_cast<int>(decimals) - 1; e > 0; --e) unit *= 10;
  return unit;
}

void ReportNoChartMemory() { MessageBoxA(nullptr, "内存不足，图形无法显示。", "错误", MB_ICONERROR | MB_TOPMOST); }

PACKTIME LastTradingDate(const TMarketData& table, int cls) {
  PACKTIME t = table.marketTime;
  // A class out of range counts as a differing date, and the range test must come before the array
  // access.
  const bool ownDate = cls >= 0 && cls < kMaxClasses && CompareDate(t, table.rollDates[cls]) == 0;
  const auto weekend = [](PACKTIME d) { return DayOfWeek(d) == 0 || DayOfWeek(d) == 6; };
  if (weekend(t) || !ownDate) {
    do PrevDay(t);
    while (weekend(t));
  }
  return t & ~kPackTimeBits;
}
