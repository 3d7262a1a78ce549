// TRendForm's history days: the history menu, one chosen day, loading a day
// from the trend file (asking the server for a missing one) and the chain of
// arrivals that loads older days one after another.
#include <cstring>
#include <memory>
#include <new>

#include "charts/dialogs/date_picker_dlg.h"
#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/bars/trend_history.h"
#include "shell/dialogs/modal_flag.h"

// Reads the day into a zeroed temporary buffer and copies it from there into the day's own
// minutes. day.minuteCount becomes the number read, or -1, by which the other methods here know a
// day whose data is still awaited. If the buffer can't be allocated the day is left untouched,
// which is why callers set minuteCount before they call.
int TRendForm::LoadHistoryDay(_TickData& day, DWORD tag) {
  auto* buffer = new (std::nothrow) TRENDMIN[kDayRecordCapacity];
  if (!buffer) {
    MessageBoxA(nullptr, "内存不足，无法显示更多历史回忆。  ", "提示", MB_ICONERROR | MB_TOPMOST);
    return -1;
  }
  std::memset(buffer, 0, sizeof(TRENDMIN) * kDayRecordCapacity);
  int count = 0;
  const int found = LoadTrendDay(Attr.instrument, day.date, buffer, kDayRecordCapacity, count, tag);
  day.loadedFor = Attr.instrument;
  const int r = found ? count : -1;
  day.minuteCount = r;
  if (day.minutes) {
    std::memset(day.minutes, 0, sizeof(MINUTEREC) * kDayMinuteCapacity);
    // A failed load reports -1: nothing is copied then, and never more than a day holds.
    const int copied = HistoryCopyCount(r);
    // Only the TRENDMIN part of each minute is filled; whatever else a MINUTEREC holds stays zero
    // from the memset above.
    for (int i = 0; i < copied; ++i) std::memcpy(&day.minutes[i], &buffer[i], sizeof(TRENDMIN));
    if (r > kDayRecordCapacity) day.minuteCount = kDayRecordCapacity;
  }
  delete[] buffer;
  return r;
}

// Leaves today, the last entry, alone. With days 0 to 4 shown, day 3 is tried first; if it comes
// back as -1, days 2 to 0 are only marked -1 and not requested. OnTrendDayArrived goes on from
// there once day 3 comes in.
void TRendForm::ReloadHistoryDays() {
  const auto& days = Trend.Days();
  const int n = static_cast<int>(days.size());
  if (n == 1 && days[0]->history) {
    days[0]->minuteCount = 0;
    if (days[0]->minutes) LoadHistoryDay(*days[0], RequestTag);
    return;
  }
  // Newest history day first; an older one loads only once the one after it is there.
  bool afterAvailable = true;
  for (int i = n - 2; i >= 0; --i) {
    _TickData& day = *days[i];
    day.minuteCount = day.minutes ? -1 : 0;
    if (day.minutes && (i == n - 2 || afterAvailable)) LoadHistoryDay(day, RequestTag);
    // A day without a minute array has count 0 and passes as available, so it doesn't hold up the
    // older ones.
    afterAvailable = day.minuteCount >= 0;
  }
}

void TRendForm::OnTrendDayArrived(PACKTIME date) {
  const auto& days = Trend.Days();
  int arrived = -1;
  for (int i = 0; i < static_cast<int>(days.size()); ++i)
    if (days[i]->history && CompareDate(days[i]->date, date) == 0) arrived = i;
  if (arrived < 0) return;
  _TickData& day = *days[arrived];
  day.minuteCount = 0;
  if (day.minutes) {
    // Tag 0 reads without asking the server again. A day that still can't be read, or is empty,
    // ends at 0 instead of -1: it counts as settled, and the older days don't wait for it.
    const int r = LoadHistoryDay(day, 0);
    day.minuteCount = r > 0 ? day.minuteCount : 0;
  }
  for (int i = arrived - 1; i >= 0; --i) {
    _TickData& older = *days[i];
    if (older.minuteCount >= 0 || !older.minutes) continue;
    // A day missing from the file has just been requested by this call, so the chain stops here.
    // Its own arrival enters this method again and carries on with the next older day.
    if (LoadHistoryDay(older, RequestTag) < 0) break;
  }
  Redraw(false);
}

void TRendForm::ShowDay(PACKTIME date) {
  // A day asked for is shown as its minute trend: a side view or the tick
  // chart (shown, or waiting for the first load) would show today's ticks
  // over the day's name.
  if (Attr.viewFlags & (kTrendSideViews | kTrendModeTicks | kTrendModeSavedTicks)) ShowMinuteTrend();
  const PACKTIME last = LastTradingDay();
  date = WeekdayAtOrBefore(date & ~kPackTimeBits);
  // LastTradingDay gives 0 without a market, and then the date is not capped.
  if (last && CompareDate(date, last) > 0) date = last;
  const SeriesInstrument s = Describe();
  if (Trend.Days().empty()) {
    int count = 0;
    const auto* records = static_cast<const TRADEREC*>(GetDataAgentSeries(TrendAgentMinutes, count));
    if (!Trend.EnsureToday(records, count, s)) return;
  }
  Trend.KeepOnlyToday();
  _TickData& day = *Trend.Days().back();
  if (CompareDate(day.date, date) == 0 && (day.history != 0) == (CompareDate(date, last) != 0)) return;
  day.date = date;
  day.history = CompareDate(date, last) != 0 ? 1 : 0;
  if (!day.history) {
    int count = 0;
    const auto* records = static_cast<const TRADEREC*>(GetDataAgentSeries(TrendAgentMinutes, count));
    if (TrendAgentMinutes >= 0) Trend.EnsureToday(records, count, s);
  } else {
    day.minuteCount = 0;
    if (day.minutes) LoadHistoryDay(day, RequestTag);
  }
  Redraw(false);
}

void TRendForm::HistoryRecall(int tag) {
  if (Attr.viewFlags != 0) return;
  if (tag == 10) {
    auto dialog = std::make_unique<TDatePickerDlg>(this);
    gInModal = 1;
    const bool ok = dialog->ShowModal() == mrOk;
    gInModal = 0;
    if (!ok) return;
    WORD year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(dialog->MonthCalendar1->Date(), year, month, dayOfMonth);
    dialog.reset();
    ShowDay(MakePackTime(year, month, dayOfMonth));
    return;
  }
  if (tag < 0 || tag > 9) return;
  const int wanted = tag + 1;
  const auto& days = Trend.Days();
  int shown = static_cast<int>(days.size());
  const SeriesInstrument s = Describe();
  const auto bringToday = [&] {
    _TickData& day = *Trend.Days().back();
    day.date = LastTradingDay();
    day.history = 0;
    int count = 0;
    const auto* records = static_cast<const TRADEREC*>(GetDataAgentSeries(TrendAgentMinutes, count));
    if (TrendAgentMinutes >= 0) Trend.EnsureToday(records, count, s);
  };
  if (wanted == 1 && shown == 1) {
    if (!days[0]->history && CompareDate(days[0]->date, LastTradingDay()) == 0) return;
    bringToday();
    Redraw(false);
    return;
  }
  if (shown == 0 || shown == wanted) return;
  // Dropping from the old end keeps the minutes of the days that remain, so nothing has to be read
  // again.
  if (wanted < shown) {
    while (static_cast<int>(Trend.Days().size()) > wanted) Trend.DropOldest();
    Redraw(false);
    return;
  }
  // A lone history day is turned into today first, because the added days are dated backwards from
  // the last entry.
  if (shown == 1 && days[0]->history) bringToday();
  const int before = shown;
  while (shown < wanted && Trend.PrependHistoryDay(nullptr, 0, s)) ++shown;
  const int added = shown - before;
  if (added == 0) return;
  const auto& now = Trend.Days();
  // Runs from the newest added day to the oldest, since each takes its date from the day after it.
  // Going from 2 to 5 days adds 3: index 2 is dated from index 3, then 1 from 2 and 0 from 1. A
  // day is loaded only when the one after it is today or already read; the others stay at -1 until
  // OnTrendDayArrived reaches them.
  for (int i = added - 1; i >= 0; --i) {
    _TickData& day = *now[i];
    const _TickData& after = *now[i + 1];
    day.date = PrevWeekday(after.date) & ~kPackTimeBits;
    day.history = 1;
    day.minuteCount = day.minutes ? -1 : 0;
    if (day.minutes && (!after.history || after.minuteCount >= 0)) LoadHistoryDay(day, RequestTag);
  }
  Redraw(false);
}
