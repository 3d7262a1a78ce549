// TRendForm's keys: Enter and Esc, paging through instruments, the cursor
// keys over minutes and ticks, more and fewer days, the tick spacing.
#include <algorithm>

#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "shell/page/messages.h"
#include "shell/view/paging_flag.h"

// A handled key leaves the switch by break and is set to 0 at the end; a case that returns early
// leaves key as it was, so the caller still sees it. In a side view only Esc, F1 and F2 are
// handled.
void TRendForm::FormKeyDown(WORD& key, TShiftState shift) {
  const bool side = SideViewShown();
  const bool ticks = (Attr.viewFlags & kTrendModeTicks) != 0;
  const bool frozenGrid = GridFrozen && Panel1->Visible();
  switch (key) {
    case VK_RETURN:
      if (side) return;
      if (!(Attr.displayOptions & kDisplayEnterCrossHair)) {
        PostToPage(WM_PAGE_SHOW_KLINE);
      } else if (!CrossHairOn) {
        POINT at{};
        GetCursorPos(&at);
        ::ScreenToClient(Handle(), &at);
        IgnoreNextMove = true;
        LastDrawn = {0, 0};
        // The lines are XOR strips, so erasing lines that are not there would draw them; a
        // cross-hair switched on therefore starts with none marked as shown.
        LinesShown = false;
        LastPointer = at;
        CrossHairOn = true;
        TrackAt(at.x, at.y);
      } else {
        CrossHairOff();
      }
      break;
    // Each press undoes one layer: first the side view, then the cross-hair, and only with neither
    // of them does it go back a page.
    case VK_ESCAPE:
      if (side) {
        LeaveSideView();
      } else if (CrossHairOn) {
        CrossHairOff();
      } else {
        PostToPage(WM_PAGE_BACK);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (GridFrozen || side) return;
      PageInstrument(key == VK_PRIOR ? -1 : 1);
      break;
    case VK_HOME:
    case VK_END:
      if (GridFrozen || side) return;
      CursorToEnd(key == VK_END);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (side) return;
      if (!ticks) {
        if (shift & ssShift) {
          PageInstrument(key == VK_LEFT ? -1 : 1);
          break;
        }
        StepMinute(key == VK_RIGHT);
      } else if (shift & ssCtrl) {
        ScrollTicks(key == VK_LEFT ? -Ticks.visible : Ticks.visible);
      } else if (shift & ssShift) {
        ScrollTicks(key == VK_LEFT ? -(Ticks.visible / 2) : Ticks.visible / 2);
      } else {
        StepTick(key == VK_RIGHT);
      }
      break;
    case VK_UP:
    case VK_DOWN:
      // Up and Down are blocked by GridFrozen only while Panel1 is visible, whereas paging, Home
      // and End are blocked by GridFrozen alone.
      if (frozenGrid || side) return;
      if (ticks) {
        if (key == VK_UP) {
          Ticks.spacing = SpacingUp(Ticks.spacing);
          Ticks.first = -1;
        } else {
          Ticks.spacing = SpacingDown(Ticks.spacing, Ticks.WholeDayShown());
        }
        Redraw(true);
      } else if (key == VK_UP) {
        FewerDays();
      } else {
        MoreDays();
      }
      break;
    case VK_F1:
      ShowSubView(28);
      break;
    case VK_F2:
      ShowSubView(30);
      break;
    default:
      return;
  }
  key = 0;
}

void TRendForm::FormKeyUp(WORD& key, TShiftState) {
  if (key != VK_PRIOR && key != VK_NEXT) return;
  gPagingFlag = false;
  // Page keys repeat while held but are released once, so paging through many instruments posts a
  // single rebuild from here. The window is checked because PostMessage with a null handle would
  // post to the calling thread's own queue.
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
}

// Steps through the navigation list if there is one, otherwise through the current block, and
// hands the result to Notify as an instrument change. The tick window is reset first, as its start
// index belongs to the old instrument's ticks.
void TRendForm::PageInstrument(int delta) {
  Ticks.first = -1;
  gPagingFlag = true;
  STKPTR next = Attr.instrument;
  bool keepNavigation = false;
  if (Navigation && !Navigation->instruments.empty()) {
    const int count = static_cast<int>(Navigation->instruments.size());
    const int position = WrapIndex(Attr.NavigationPosition(), delta, count);
    Attr.SetNavigationPosition(position);
    next = Navigation->instruments[position];
    keepNavigation = true;
  } else {
    const DWORD own = Attr.instrument.Packed();
    const DWORD stepped = delta < 0 ? GetPrevInstrumentInBlock(static_cast<int>(Attr.currentBlock), own)
                                    : GetNextInstrumentInBlock(static_cast<int>(Attr.currentBlock), own);
    next = STKPTR::FromPacked(stepped);
    // Getting the same instrument back means the block offers no neighbour, so the step is taken
    // in the instrument's name table; without a table the instrument stays the same.
    if (next == Attr.instrument) {
      const SeriesInstrument s = Describe();
      if (s.table) next = delta < 0 ? PrevInstrument(*s.table, Attr.instrument) : NextInstrument(*s.table, Attr.instrument);
    }
  }
  // The flag has to be set before Notify and cleared right after it, so that it covers this one
  // change and a later one from elsewhere still leaves the list.
  keepNavigation_ = keepNavigation;
  Notify(1, next.Packed(), static_cast<int>(Attr.currentBlock), 0);
  keepNavigation_ = false;
  SetFocus();
}

// Steps from the pointer's position rather than from a stored one, then moves the pointer to the
// minute found, which is where the next press starts.
void TRendForm::StepMinute(bool right) {
  const auto& days = Trend.Days();
  if (days.empty()) return;
  POINT at{};
  GetCursorPos(&at);
  ::ScreenToClient(Handle(), &at);
  const _TickData& first = *days.front();
  const int top = first.priceArea.top + 2 * first.l;
  const int bottom = first.priceArea.bottom;
  int y = at.y;
  // A pointer above or below the price area is brought to its middle: with top 60 and bottom 300,
  // y becomes 181.
  if (y <= top || y >= bottom) y = (top + bottom) / 2 + 1;
  int x = at.x;
  const MinutePoint* point = nullptr;
  const int n = static_cast<int>(days.size());
  // Several minutes can share one pixel column, so a single step might not move the cross-hair
  // visibly. The loop steps on until x leaves the pointer's column or the first or last minute is
  // reached; the bound keeps it finite.
  for (int guard = 0; guard < kMaxShownDays * kDayRecordCapacity; ++guard) {
    int stepped = x;
    point = right ? Trend.StepNext(stepped) : Trend.StepPrev(stepped);
    const bool atStart = Trend.currentDay == 0 && Trend.currentMinute == 0;
    const bool atEnd = Trend.currentDay == n - 1 && Trend.currentMinute >= days.back()->pointCount - 1;
    if (stepped != at.x || !point || (right ? atEnd : atStart)) {
      x = stepped;
      break;
    }
  }
  if (!point) return;
  if (!CrossHairOn) {
    CrossHairOn = true;
    LastDrawn = {0, 0};
    LinesShown = false;
  }
  MoveCursorTo(x, y);
  BYTE history = days[std::clamp(Trend.currentDay, 0, n - 1)]->history;
  TrackTrendPoint(x, y, point, history);
}

// At the edge of the visible ticks the window is shifted by one before the cursor steps. With
// ticks 100 to 199 of 500 shown, Right on 199 makes 101 the first tick and Left on 100 makes it
// 99.
void TRendForm::StepTick(bool right) {
  FollowTickBuffer();
  if (Ticks.count <= 0) return;
  const int lastVisible = Ticks.end - 1;
  const int firstVisible = Ticks.FirstShown();
  if (!right && Ticks.cursor == firstVisible && firstVisible > 0) {
    Ticks.first = firstVisible - 1;
    Redraw(false);
  } else if (right && Ticks.cursor == lastVisible) {
    // With the newest tick already in view there is nothing to shift to, so first goes to -1,
    // meaning no fixed start index.
    Ticks.first = lastVisible >= Ticks.count - 1 ? -1 : firstVisible + 1;
    Redraw(false);
  }
  int x = Ticks.cursorX, y = Ticks.cursorY;
  // Comes after the redraw above, so that the step works on the shifted window's points.
  const TICKREC* tick = right ? Ticks.StepNext(x, y) : Ticks.StepPrev(x, y);
  if (!tick) return;
  if (!CrossHairOn) {
    CrossHairOn = true;
    LastDrawn = {0, 0};
    LinesShown = false;
  }
  MoveCursorTo(x, y);
  KeyboardTick = true;
  TrackTickPoint(x, y, tick, true);
}

void TRendForm::ScrollTicks(int delta) {
  if (Ticks.count <= 0 || delta == 0) return;
  const int from = Ticks.FirstShown();
  // Keeps the start on an existing tick: from 30, a scroll by -50 gives 0; from 480 of 500, a
  // scroll by 50 gives 499.
  Ticks.first = std::clamp(from + delta, 0, Ticks.count - 1);
  Redraw(false);
}

void TRendForm::CursorToEnd(bool last) {
  // The cross-hair comes on only with a minute or tick to put it on.
  const auto crossHairOn = [this] {
    if (CrossHairOn) return;
    CrossHairOn = true;
    LastDrawn = {0, 0};
    LinesShown = false;
  };
  // FormKeyDown lets no side view get this far, so a set flag here means the tick chart. Home and
  // End go to the ends of its points, which need not be the ends of the day.
  if (Attr.viewFlags) {
    FollowTickBuffer();
    if (Ticks.points.empty()) return;
    crossHairOn();
    const size_t k = last ? Ticks.points.size() - 1 : 0;
    const POINT p = Ticks.points[k];
    MoveCursorTo(p.x, p.y);
    TrackTickPoint(p.x, p.y, Ticks.SetCursorAt(p.x), true);
    return;
  }
  const auto& days = Trend.Days();
  if (days.empty()) return;
  const int d = std::clamp(Trend.currentDay, 0, static_cast<int>(days.size()) - 1);
  const _TickData& day = *days[d];
  if (day.pointCount <= 0) return;
  crossHairOn();
  const int k = last ? day.pointCount - 1 : 0;
  const MinutePoint& p = day.points[k];
  MoveCursorTo(p.x, p.y);
  // Set by index after the pointer has moved, because x alone can't tell apart minutes that share
  // a pixel column.
  Trend.currentDay = d;
  Trend.currentMinute = k;
  Trend.currentX = p.x;
  TrackTrendPoint(p.x, p.y, &p, day.history);
}

// A lone history day moves one weekday forward instead of gaining a neighbour. If the last trading
// date is Wednesday, Monday becomes Tuesday, still history, and the next press turns it into
// today.
void TRendForm::MoreDays() {
  const auto& days = Trend.Days();
  const int n = static_cast<int>(days.size());
  if (n >= kMaxShownDays || n == 0) return;
  const SeriesInstrument s = Describe();
  if (n == 1 && days[0]->history) {
    const PACKTIME last = LastTradingDay();
    _TickData& day = *days[0];
    day.date = NextWeekday(day.date) & ~kPackTimeBits;
    if (CompareDate(day.date, last) >= 0) {
      day.date = last;
      day.history = 0;
      int count = 0;
      const auto* records = static_cast<const TRADEREC*>(GetDataAgentSeries(TrendAgentMinutes, count));
      Trend.EnsureToday(records, count, s);
    } else {
      day.minuteCount = 0;
      if (day.minutes) LoadHistoryDay(day, RequestTag);
    }
    Redraw(false);
    return;
  }
  if (!Trend.PrependHistoryDay(nullptr, 0, s)) return;
  _TickData& fresh = *Trend.Days().front();
  const _TickData& after = *Trend.Days()[1];
  fresh.date = PrevWeekday(after.date) & ~kPackTimeBits;
  fresh.history = 1;
  fresh.minuteCount = fresh.minutes ? -1 : 0;
  // With two days the one after is today, which needs no wait. Otherwise an unread neighbour
  // leaves this day at -1, and OnTrendDayArrived loads it in its turn.
  if (fresh.minutes && (Trend.Days().size() == 2 || after.minuteCount >= 0)) LoadHistoryDay(fresh, RequestTag);
  Redraw(false);
}

// The reverse of MoreDays: a lone history day goes one weekday back, and several days lose the
// oldest. When today is the only day shown, nothing happens.
void TRendForm::FewerDays() {
  const auto& days = Trend.Days();
  if (days.size() == 1 && days[0]->history) {
    _TickData& day = *days[0];
    day.date = PrevWeekday(day.date) & ~kPackTimeBits;
    day.minuteCount = 0;
    if (day.minutes) LoadHistoryDay(day, RequestTag);
    Redraw(false);
  } else if (days.size() > 1) {
    Trend.DropOldest();
    Redraw(false);
  }
}
