// The bar-data box: the figures of the bar under the cross-hair in the
// value-axis strip.
#include <algorithm>
#include <cstdio>

#include "charts/series/series_instrument.h"
#include "foundation/containers/bar_search.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "techchart/kline/form/tech_form.h"

namespace {

// Fills the box with the figures of one bar, or with dashes when the cross-hair has none. Stored
// prices are whole numbers that the instrument's divisor and decimals turn into text. A single
// reference price, the previous bar's close or the quote's previous close, decides the change, the
// percentage and the price colours. Nothing is updated while the panel is hidden, so the box has
// to be filled again once it is shown.
constexpr int kColorBoxText = 30;  // COLOR31
constexpr int kColorVolume = 32;   // COLOR33
constexpr int kDayPeriod = 8;

bool OpenInterestMarket(int type) { return type == 2 || type == 7; }

}  // namespace

void TTechForm::UpdateBarBox() {
  if (!Panel2 || !Panel2->Visible()) return;
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  const int decimals = std::clamp(static_cast<int>(s.decimals), 0, 10);
  // A zero divisor counts as 1, so the price divisions below stay defined.
  const double divisor = s.divisor ? s.divisor : 1;
  Panel2->Font()->SetColor(ChartColor(kColorBoxText));
  BoxLabels[9]->SetCaption(OpenInterestMarket(s.marketType) ? "持    仓" : "成交金额");
  Panel2->SetHeight(BoxLabels[10]->Top() + 1);
  // cursorBar is a slot of the merged time axis, not an index into bars. A slot that only an
  // overlay has a bar for finds nothing here and leaves the dashes.
  const int b = cursorBar >= 0 && cursorBar < static_cast<int>(timeCount)
                    ? FindBarByTime(bars, static_cast<int>(barCount), timeAxis[cursorBar])
                    : -1;
  if (b < 0) {
    for (int i = 11; i <= 20; ++i) BoxLabels[i]->SetCaption("------");
    return;
  }
  const BARDATA& bar = bars[b];
  // Signed: a close below the previous one is a negative change, not a wrapped one.
  double reference = b > 0 ? bars[b - 1].close : 0;
  // A close of 10550 after 10000 with a divisor of 1000 gives a change of 0.55 and 5.5 percent.
  // The first bar has no predecessor and shows zero for both.
  double change = b > 0 ? (static_cast<double>(bar.close) - reference) / divisor : 0;
  double percent = b > 0 && reference != 0 ? (static_cast<double>(bar.close) - reference) * 100.0 / reference : 0;
  // The day bar of the last trading date is measured by the quote, its last price against its
  // previous close, and no longer against the bar before it. The close shown further down still
  // comes from the bar.
  if (Attr.period == kDayPeriod && s.quote && s.table &&
      CompareDate(bar.time, LastTradingDate(*s.table, s.cls)) == 0) {
    reference = s.quote->prevClose;
    change = (static_cast<double>(s.quote->last) - reference) / divisor;
    percent = reference != 0 ? (static_cast<double>(s.quote->last) - reference) * 100.0 / reference : 0;
  }
  const DWORD ref = static_cast<DWORD>(reference);
  char text[64];
  if (IsDailyPeriod(Attr.period)) {
    std::snprintf(text, sizeof text, "%04u%02u%02u", PackYear(bar.time), PackMonth(bar.time), PackDay(bar.time));
  } else {
    // The zone shift works on a copy, so the time stored in bars, by which the bar is found, stays
    // as it was.
    PACKTIME t = bar.time;
    ShiftToZoneTime(gTimeZones, Attr.instrument.market, s.cls, t);
    std::snprintf(text, sizeof text, "%02u%02u%02u%02u", PackMonth(t), PackDay(t), PackHour(t), PackMinute(t));
  }
  BoxLabels[11]->SetCaption(text);
  const COLORREF closeColor = ChartColor(PriceColorIndex(bar.close, ref));
  std::snprintf(text, sizeof text, "%+.*f", decimals, change);
  BoxLabels[12]->SetCaption(text);
  std::snprintf(text, sizeof text, "%+.2f%%", percent);
  BoxLabels[13]->SetCaption(text);
  FormatFixed(text, sizeof text, bar.close / divisor, decimals);
  BoxLabels[14]->SetCaption(text);
  for (int i : {12, 13, 14}) BoxLabels[i]->Font()->SetColor(closeColor);
  const DWORD prices[] = {bar.open, bar.high, bar.low};
  for (int i = 0; i < 3; ++i) {
    FormatFixed(text, sizeof text, prices[i] / divisor, decimals);
    BoxLabels[15 + i]->SetCaption(text);
    BoxLabels[15 + i]->Font()->SetColor(ChartColor(PriceColorIndex(prices[i], ref)));
  }
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(bar.volume));
  BoxLabels[18]->SetCaption(text);
  // In these markets the amount field is shown as the open interest, a plain count that matches
  // the caption chosen above.
  if (OpenInterestMarket(s.marketType))
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(bar.amount));
  else
    FormatAmount(text, sizeof text, bar.amount);
  BoxLabels[19]->SetCaption(text);
  for (int i : {18, 19}) BoxLabels[i]->Font()->SetColor(ChartColor(kColorVolume));
}
