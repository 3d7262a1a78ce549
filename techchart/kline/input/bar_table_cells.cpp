// The bar table's cell texts and colours, apart from the grid that shows
// them, so that bars read from any file can be put through them alone.
#include "techchart/kline/input/bar_table_cells.h"

#include <algorithm>
#include <cstdio>

#include "marketdata/instruments/time_zones.h"
#include "techchart/kline/rules/chart_geometry.h"

namespace {

constexpr int kColumns = 7;
constexpr int kMaxDecimals = 10;
constexpr const char* kHeaders[kColumns] = {"时间", "开", "高", "低", "收", "成交量", "成交额"};

// Entry 20 is for a price above the previous bar's close and 18 for one below. An equal or zero
// price, or the first bar, gets 19.
int PriceColor(DWORD value, const BARDATA* previous) {
  if (!previous || value == 0 || value == previous->close) return 19;
  return value > previous->close ? 20 : 18;
}

}  // namespace

bool MakeBarTableCell(int col, int row, const BARDATA* bars, int count, int period, const SeriesInstrument& s,
                      BarTableCell& cell) {
  if (col < 0 || col >= kColumns) return false;
  cell.alignment = col == 0 ? 0 : 2;
  if (row == 0) {
    cell.color = 21;
    std::snprintf(cell.text, sizeof cell.text, "%s", col == 6 && s.marketType == 2 ? "持仓量" : kHeaders[col]);
    return true;
  }
  // Rows past the last bar are legal input and return false, because the grid may have more rows
  // than there are bars.
  const int b = row - 1;
  if (!bars || b < 0 || b >= count) return false;
  const BARDATA& bar = bars[b];
  cell.color = 30;
  if (col == 0) {
    // A copy, because the zone shift changes the time in place and the bars must stay as they are.
    PACKTIME t = bar.time;
    if (IsDailyPeriod(period)) {
      std::snprintf(cell.text, sizeof cell.text, "%02u-%02u-%02u", PackYear(t), PackMonth(t), PackDay(t));
    } else {
      if (s.table) ShiftToZoneTime(gTimeZones, s.instrument.market, s.cls, t);
      std::snprintf(cell.text, sizeof cell.text, "%02u-%02u %02u:%02u", PackMonth(t), PackDay(t), PackHour(t),
                    PackMinute(t));
    }
  } else if (col <= 4) {
    const DWORD value = col == 1 ? bar.open : col == 2 ? bar.high : col == 3 ? bar.low : bar.close;
    // Builds the format from the instrument's decimals: 2 gives "%-8.2f", left-aligned in 8
    // columns. The clamp also keeps it within the buffer.
    char format[16];
    std::snprintf(format, sizeof format, "%%-8.%df", std::clamp(static_cast<int>(s.decimals), 0, kMaxDecimals));
    std::snprintf(cell.text, sizeof cell.text, format, value / static_cast<double>(s.divisor ? s.divisor : 1));
    // All four prices are compared with the previous bar's close, not with this bar's open.
    cell.color = PriceColor(value, b > 0 ? &bars[b - 1] : nullptr);
  } else if (col == 5) {
    std::snprintf(cell.text, sizeof cell.text, "%8.0f", bar.volume / static_cast<double>(s.volumeUnit ? s.volumeUnit : 1));
  } else if (s.marketType == 1 || s.marketType == 6) {
    // These two market types show the amount in units of ten thousand: 1230000 becomes "  123.00".
    std::snprintf(cell.text, sizeof cell.text, "%8.2f", bar.amount * 0.0001);
  } else {
    std::snprintf(cell.text, sizeof cell.text, "%8.0f", static_cast<double>(bar.amount));
  }
  return true;
}
