// What the intraday chart states it shows (shell/view/statement.h): the
// instrument its title or its side view's caption was drawn with and the
// quote panel's, the mode, the side view, the days shown, against the agents
// and the trend files their data came from; the minute or tick cursor over
// its data; and which navigation keys can move it, by the rules of
// rend_keys.cpp.
#include <algorithm>

#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/agents/data_agent.h"
#include "shell/view/statement.h"

ViewStatement TRendForm::StateWhatItShows() const {
  ViewStatement s;
  s.kind = Attr.kind;
  s.loaded = Loaded;
  s.moving = Paging();
  s.actsOn = Attr.instrument;
  StatePanel(s);
  const bool ticksAllowed = !Describe().classFlag;
  const DWORD flags = ticksAllowed ? Attr.viewFlags : 0;
  const int side = (flags & kTrendModeReport) ? 1 : (flags & kTrendModeDistribution) ? 2 : 0;
  const bool ticks = side == 0 && (flags & kTrendModeTicks) != 0;
  s.mode = ticks || side ? 1 : 0;
  s.side = side;
  // Today's trading day, 0 while the market's clock names none.
  const PACKTIME today = LastTradingDay() & ~kPackTimeBits;
  const auto stateDay = [](std::optional<PACKTIME>& field, PACKTIME day) {
    if (day) field = day;
  };
  const auto& days = Trend.Days();
  const int n = static_cast<int>(days.size());
  if (side) {
    // The side views show the day's ticks: today's, whatever the trend below shows.
    if (SideTitleDrawn) s.title = *SideTitleDrawn;
    stateDay(s.day, today);
    const std::optional<STKPTR> from = side == 2 ? DistributionFrom : [&]() -> std::optional<STKPTR> {
      if (const CDataAgent* agent = DataAgentAt(TrendAgentTicks)) return agent->instrument;
      return std::nullopt;
    }();
    if (from) s.sideInstrument = s.dataInstrument = *from;
    stateDay(s.sideDay, today);
    stateDay(s.dataDay, today);
  } else if (ticks) {
    if (TitleDrawn) s.title = *TitleDrawn;
    stateDay(s.day, today);
    if (TicksFrom) s.dataInstrument = *TicksFrom;
    stateDay(s.dataDay, today);
    s.cursor.what = "tick";
    s.cursor.shown = CrossHairOn && KeyboardTick;
    s.cursor.at = Ticks.cursor;
    s.cursor.last = Ticks.count - 1;
  } else {
    if (TitleDrawn) s.title = *TitleDrawn;
    s.days = s.dataDays = n;
    if (n > 0) {
      const _TickData& newest = *days.back();
      stateDay(s.day, newest.date & ~kPackTimeBits);
      // Today's minutes are the minute agent's, of today; a history day's
      // are its file's, of its date.
      stateDay(s.dataDay, newest.history ? newest.date & ~kPackTimeBits : today);
    }
    // The instrument of the data: today's agent, or a loaded history day's
    // file; a day of another instrument than the newest's is stated.
    for (int i = n - 1; i >= 0; --i) {
      const _TickData& day = *days[i];
      std::optional<STKPTR> of;
      if (!day.history) of = TodayFrom;
      else if (day.minuteCount >= 0 && day.loadedFor.index != STKPTR::kNoIndex) of = day.loadedFor;
      if (!of) continue;
      if (!s.dataInstrument) s.dataInstrument = *of;
      else if (!(*s.dataInstrument == *of)) s.dataInstrument = *of;
    }
    s.cursor.what = "minute";
    // The minute cross-hair follows the pointer (the keys put the pointer on
    // the minute they chose); over time with no trade, after the days changed
    // beneath a still pointer, it names no minute (no time label, an empty
    // data window): only a minute it names is stated. The keys that bring it
    // back onto data are held by canMove below.
    const bool dayValid = Trend.currentDay >= 0 && Trend.currentDay < n;
    s.cursor.last = dayValid ? days[Trend.currentDay]->pointCount - 1 : -1;
    s.cursor.shown = CrossHairOn && Trend.currentMinute >= 0 && Trend.currentMinute <= s.cursor.last;
    s.cursor.at = Trend.currentMinute;
  }
  s.position = {static_cast<long long>(Attr.viewFlags), CrossHairOn ? 1 : 0, Trend.currentDay, Trend.currentMinute,
                Ticks.cursor, Ticks.first, n, n > 0 ? static_cast<long long>(days.front()->date) : 0,
                n > 0 ? static_cast<long long>(days.back()->date) : 0,
                static_cast<long long>(Attr.instrument.Packed())};
  // The keys of FormKeyDown, pressed alone.
  if (side) return s;
  if (!GridFrozen) {
    s.canMove[kMovePageUp] = !(PagingNeighbour(-1) == Attr.instrument);
    s.canMove[kMovePageDown] = !(PagingNeighbour(1) == Attr.instrument);
  }
  if (ticks) return s;
  int withPoints = 0;
  for (const _TickData* day : days) withPoints += day->pointCount > 0 ? 1 : 0;
  if (CrossHairOn && withPoints > 0) {
    const bool valid = Trend.currentDay >= 0 && Trend.currentDay < n &&
                       Trend.currentMinute >= 0 && Trend.currentMinute < days[Trend.currentDay]->pointCount;
    if (!valid) {
      // A minute over no data: either key brings the cursor back onto one.
      s.canMove[kMoveLeft] = s.canMove[kMoveRight] = true;
    } else {
      bool before = Trend.currentMinute > 0, after = Trend.currentMinute + 1 < days[Trend.currentDay]->pointCount;
      for (int d = 0; d < Trend.currentDay; ++d) before = before || days[d]->pointCount > 0;
      for (int d = Trend.currentDay + 1; d < n; ++d) after = after || days[d]->pointCount > 0;
      s.canMove[kMoveLeft] = before;
      s.canMove[kMoveRight] = after;
    }
  }
  if (!GridFrozen && n > 0) {
    const int d = std::clamp(Trend.currentDay, 0, n - 1);
    const int points = days[d]->pointCount;
    if (points > 0) {
      const bool onDay = CrossHairOn && Trend.currentDay == d;
      s.canMove[kMoveHome] = !(onDay && Trend.currentMinute == 0);
      s.canMove[kMoveEnd] = !(onDay && Trend.currentMinute == points - 1);
    }
  }
  const bool gridKeys = GridFrozen && Panel1 && Panel1->Visible();
  if (!gridKeys && n > 0) {
    s.canMove[kMoveUp] = n > 1 || days[0]->history;
    s.canMove[kMoveDown] = n < kMaxShownDays;
  }
  return s;
}
