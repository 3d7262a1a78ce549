// The main pane's title during a spread analysis: which price of which legs,
// and the spread's values at the cursor's slot.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/series/series_instrument.h"
#include "foundation/bar_search.h"
#include "foundation/count_decimals.h"
#include "formula/language/indicator.h"
#include "formula/paint/output_painter.h"
#include "marketdata/data_agent.h"
#include "marketdata/instrument_lookup.h"
#include "techchart/kline/spread_math.h"
#include "techchart/kline/tech_form.h"

namespace {

constexpr int kColorName = 12;  // COLOR13
constexpr int kGap = 10;
constexpr int kMostDecimals = 4;
constexpr const char* kPriceNames[4] = {"开盘价", "最高价", "最低价", "收盘价"};

}  // namespace

// Draws the items from left to right, each starting where the last one ended. The main indicator
// and the first overlay are used without a null test, so both must exist before the call.
void TTechForm::DrawSpreadTitle(HDC dc, const RECT& strip) {
  CZtIndex* main = paneIndex[0];
  COverlappedStock* leg = overlays;
  const STKNAME* own = GetInstrument(Attr.instrument);
  const STKNAME* partner = GetInstrument(leg->instrument);
  const char* ownName = own ? own->name : "";
  const char* partnerName = partner ? partner->name : "";
  int x = strip.left;
  // A right edge of 0 tells the item lambda that nothing has been drawn yet; the first item then
  // sets the left and top of the hit area.
  leg->titleRect = RECT{};
  // One item: drawn while it starts inside the strip; the hit area grows to its end.
  const auto item = [&](const char* text, COLORREF color) {
    if (x >= strip.right) return;
    SetTextColor(dc, color);
    RECT r{x, strip.top, strip.right, strip.bottom};
    DrawTextA(dc, text, -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    if (leg->titleRect.right == 0) leg->titleRect = RECT{x, strip.top, x, strip.top + size.cy};
    leg->titleRect.right = std::min<LONG>(x + size.cx, strip.right);
    // An item 50 pixels wide that starts at 10 puts the next one at 70.
    x += size.cx + kGap;
  };
  char text[160];
  std::snprintf(text, sizeof text, "%s(%s) %s%s%s", main->name, kPriceNames[std::min<DWORD>(leg->priceField, 3)],
                ownName, leg->spreadMode == kSpreadRatio ? "/" : "-", partnerName);
  item(text, ChartColor(kColorName));

  int count = 0;
  const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(leg->agent, count));
  int bar = -1;
  if (series && count > 0 && timeCount > 0) {
    // A cursor outside the time axis, or none at all, falls back to the newest slot.
    const int slot = cursorBar >= 0 && cursorBar < static_cast<int>(timeCount) ? cursorBar : static_cast<int>(timeCount) - 1;
    // The slot counts along the chart's axis while the outputs count along the partner's bars, so
    // the slot's time is looked up in the partner series.
    bar = FindBarByTime(series, count, timeAxis[slot]);
  }
  // Returns null and leaves value alone when the output is missing, no bar was found or the bar
  // has not been calculated yet.
  const auto valueAt = [&](int output, double& value) {
    const CZtIndexVariable* out = main->GetVariable(output);
    if (!out || bar < 0 || static_cast<DWORD>(bar) >= main->calculatedBars) return static_cast<const CZtIndexVariable*>(nullptr);
    value = out->GetValue(static_cast<DWORD>(bar));
    return out;
  };
  double value = 0;
  if (const CZtIndexVariable* out = valueAt(0, value)) {
    int decimals = std::clamp(CountDecimals(value), 0, kMostDecimals);
    // A difference of prices shows no more decimals than the finer of the two instruments: with 2
    // and 3 decimals, at most 3. A ratio is held only to kMostDecimals.
    if (leg->spreadMode != kSpreadRatio)
      decimals = std::min<int>(decimals, static_cast<int>(std::max(DescribeInstrument(Attr.instrument).decimals,
                                                                   DescribeInstrument(leg->instrument).decimals)));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    item(text, OutputColor(*out));
  }
  if (leg->spreadMode != kSpreadBoth) return;
  std::snprintf(text, sizeof text, "%s/%s", ownName, partnerName);
  item(text, ChartColor(kColorName));
  if (const CZtIndexVariable* out = valueAt(1, value)) {
    // The ratio was drawn on the difference's scale: its label maps back.
    const double dmin = spreadRange[0][0], dspan = spreadRange[0][1] - spreadRange[0][0];
    // Undoes the rescaling in ComputeSpreadOutputs: with differences from 2 to 4 and ratios from
    // 1.0 to 1.5, a drawn 3 reads 1.0 + 1 / 2 * 0.5 = 1.25. A zero span would divide by zero, so
    // the value then stays as drawn.
    const double ratio = dspan != 0 ? spreadRange[1][0] + (value - dmin) / dspan * (spreadRange[1][1] - spreadRange[1][0]) : value;
    std::snprintf(text, sizeof text, "%.*f", std::clamp(CountDecimals(ratio), 0, kMostDecimals), ratio);
    item(text, OutputColor(*out));
  }
}
