// The chart's keys: the bar cursor, scrolling and zooming the bar window,
// paging through instruments (the chart loads once, at key-up), Enter to the
// day's minute chart, Esc out of the innermost mode, Delete.
#include <algorithm>
#include <cmath>

#include "charts/series/series_instrument.h"
#include "foundation/containers/bar_search.h"
#include "formula/language/indicator.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "platform/vcl/vcl.h"
#include "shell/page/messages.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/view_attr.h"
#include "shell/view/child_view.h"
#include "techchart/kline/rules/input_rules.h"
#include "techchart/kline/form/tech_form.h"

namespace {

POINT MouseInClient(HWND window) {
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(window, &at);
  return at;
}

}  // namespace

void TTechForm::FormKeyDown(WORD& key, TShiftState shift) {
  if (BarTableShown()) {
    if (key == VK_ESCAPE) LeaveBarTable();
    return;
  }
  // While a drag of the mouse holds the chart (time band, pane border, zoom
  // band), keys do not move its cursor: the drag owns the pointer's point.
  const bool busy = dragging || splitDrag != 0 || zoomBand;
  const bool scrolls = (shift & (ssCtrl | ssShift)) != 0;
  switch (key) {
    case VK_RETURN:
      EnterKey();
      break;
    case VK_ESCAPE:
      EscapeKey();
      break;
    case VK_PRIOR:
    case VK_NEXT:
      StepInstrument(key == VK_PRIOR ? -1 : 1);
      break;
    case VK_HOME:
    case VK_END:
      if (!crossOn || busy || timeCount == 0) break;
      if (scrolls) {
        firstBar = key == VK_HOME ? 0 : -1;
        RenderUnderCrossHair();
      } else {
        const int first = FirstVisibleBar();
        const int fitting = Window().SlotCount();
        cursorBar = key == VK_HOME ? first : std::min(static_cast<int>(timeCount), first + fitting) - 1;
        MoveCursorToSlot(cursorBar, shift);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (busy || timeCount == 0) break;
      if (scrolls)
        ScrollByKey(key == VK_LEFT, (shift & ssCtrl) != 0);
      else
        StepCursorByKey(key == VK_LEFT, shift);
      break;
    case VK_UP:
    case VK_DOWN:
      if (GridFrozen && Panel1 && Panel1->Visible()) {
        StepDetailGridRow(key);
        break;
      }
      ZoomByKey(key == VK_UP);
      break;
    case VK_DELETE:
      DeleteSelected();
      break;
    default:
      // Keys the chart does not use go on to the window's default handling:
      // Alt, Alt+letter and F10 reach the frame's menu bar, Shift+F10 and
      // the Menu key the chart's context menu.
      return;
  }
  key = 0;
}

void TTechForm::FormKeyUp(WORD& key, TShiftState) {
  if (key != VK_PRIOR && key != VK_NEXT) return;  // as for FormKeyDown
  EndPaging();
  key = 0;
}

void TTechForm::RenderKeepingCursor() {
  const int kept = cursorBar;
  RenderChart();
  cursorBar = kept;
}

void TTechForm::RenderUnderCrossHair() {
  RenderChart();
  Refresh(true);
  UpdateBarBox();
}

void TTechForm::KeepCrossHairOnABar() {
  if (!crossOn || timeCount == 0 || !IsInPlot(crossPt.x, crossPt.y)) return;
  const bool onBar = cursorBar >= 0 && cursorBar < static_cast<int>(timeCount) &&
                     FindBarByTime(bars, static_cast<int>(barCount), timeAxis[cursorBar]) >= 0;
  if (!onBar) MoveCursorToSlot(static_cast<int>(timeCount) - 1, 0);
}

int TTechForm::SlotFromX(int x) const {
  const SlotWindow w = Window();
  const int origin = chartRect.left + Axis().left;
  const int first = w.First();
  if (x < origin || w.SlotWidth() <= 0) return first;
  return first + static_cast<int>((x - origin) / w.SlotWidth());
}

POINT TTechForm::CursorPoint(int slot) const {
  const BARDATA* series = bars;
  int count = static_cast<int>(barCount);
  if (InSpread()) {
    series = static_cast<const BARDATA*>(GetDataAgentSeries(overlays->agent, count));
    if (!series) count = 0;
  }
  const int b = slot >= 0 && slot < static_cast<int>(timeCount) ? FindBarByTime(series, count, timeAxis[slot]) : -1;
  POINT p{Window().SlotX(slot), mousePt.y};
  if (b < 0) return p;
  double value = 0;
  if (InSpread()) {
    const CZtIndexVariable* out = paneIndex[0] ? paneIndex[0]->GetVariable(0) : nullptr;
    if (!out || static_cast<DWORD>(b) >= paneIndex[0]->calculatedBars) return p;
    value = out->GetValue(static_cast<DWORD>(b));
  } else {
    const STKNAME* name = GetInstrument(Attr.instrument);
    value = series[b].close / static_cast<double>(name && name->priceDivisor ? name->priceDivisor : 1);
  }
  const RECT& pane = paneRect[0];
  const int top = pane.top + kTitleStrip, bottom = pane.bottom - kPlotBottomGap;
  const double minimum = paneRange[0][0], maximum = paneRange[0][1];
  // A range of no height puts the cursor at the bottom rather than dividing by zero.
  if (!(maximum > minimum)) {
    p.y = bottom;
    return p;
  }
  // A close outside the range (a pane whose indicator has no values yet keeps
  // an empty range) puts the cursor at the plot's edge.
  double fraction = (value - minimum) / (maximum - minimum);
  if (!(fraction >= 0)) fraction = 0;
  if (fraction > 1) fraction = 1;
  const int offset = static_cast<int>(fraction * (bottom - top));
  // The reversed axis has its minimum at the top.
  p.y = PaneReversed(0) ? top + offset : bottom - offset;
  return p;
}

void TTechForm::MoveCursorToSlot(int slot, TShiftState shift) { PlaceCursor(slot, CursorPoint(slot), shift); }

void TTechForm::PlaceCursor(int slot, POINT at, TShiftState shift) {
  // Titles drawn for no bar: the move below draws them for the chosen one.
  cursorBar = -1;
  POINT screen = at;
  ::ClientToScreen(Handle(), &screen);
  SetCursorPos(screen.x, screen.y);
  // Where several slots share a pixel column the pixel names the first of
  // them; the keys' cursor stays on the slot they chose.
  keyCursorPt = at;
  keyCursorSlot = slot >= 0 && slot < static_cast<int>(timeCount) ? slot : Window().SlotAtX(at.x);
  FormMouseMove(shift, at.x, at.y);
  keyCursorPt = at;
}

void TTechForm::ScrollByKey(bool left, bool ctrl) {
  const int last = FollowStart(Window());
  if (firstBar == -1) firstBar = last;
  const int step = ScrollStep(Window().SlotCount(), ctrl);
  if (left) {
    if (step > firstBar) {
      PrepareBars(false, false, 1);
      Recompute(nullptr, false);
    }
    if (firstBar >= static_cast<int>(timeCount))
      firstBar = -1;
    else
      firstBar = step < firstBar ? firstBar - step : 0;
  } else {
    firstBar += step;
    if (firstBar >= last) firstBar = -1;
  }
  RenderUnderCrossHair();
}

void TTechForm::StepCursorByKey(bool left, TShiftState shift) {
  const int last = static_cast<int>(timeCount) - 1;
  if (left && cursorBar == 0) return;
  if (!left && cursorBar == last && firstBar == -1) return;
  bool scrolled = false;
  if (!left && cursorBar == last) {
    firstBar = -1;
    RenderKeepingCursor();
    Refresh(true);
  } else {
    int first = FirstVisibleBar();
    const int fitting = Window().SlotCount();
    if (cursorBar == -1 || cursorBar < first || cursorBar >= first + fitting) {
      cursorBar = std::min(first + fitting - 1, last);
    } else {
      cursorBar += left ? -1 : 1;
      if (cursorBar < first || cursorBar >= first + fitting) {
        firstBar = first = cursorBar < first ? cursorBar : cursorBar - fitting + 1;
        RenderKeepingCursor();
        Refresh(true);
        scrolled = true;
      }
    }
  }
  POINT p = CursorPoint(cursorBar);
  // Several slots share a pixel column at small zoom levels: the system
  // cursor still moves a pixel, the bar cursor exactly one slot.
  if (!scrolled && p.x == mousePt.x) p.x += left ? -1 : 1;
  if (!crossOn) ToggleCrossHair(p.x, p.y);
  PlaceCursor(cursorBar, p, shift);
}

void TTechForm::ZoomByKey(bool in) {
  if (timeCount == 0) return;
  if (in) {
    if (zoomLevel >= kZoomLevels - 1) return;
    ++zoomLevel;
  } else {
    if (zoomLevel <= 0) return;
    --zoomLevel;
    const SlotWindow w = Window();
    const int f93 = static_cast<int>((w.chartWidth - w.axis.width) * kNewestSlotShare / w.SlotWidth());
    if (f93 > static_cast<int>(timeCount)) {
      PrepareBars(false, true, 1);
      Recompute(nullptr, false);
    }
    if (firstBar != -1 && firstBar >= FollowStart(Window())) firstBar = -1;
  }
  RenderUnderCrossHair();
}

void TTechForm::StepInstrument(int delta) {
  // The chart is busy paging until the key comes up and the chart loads.
  BeginPaging();
  if (Navigation && !Navigation->instruments.empty()) {
    const int n = static_cast<int>(Navigation->instruments.size());
    const int position = std::clamp(Attr.NavigationPosition(), 0, n - 1);
    const int next = delta < 0 ? (n + position - 1) % n : (position + 1) % n;
    Attr.SetNavigationPosition(next);
    Attr.instrument = Navigation->instruments[static_cast<size_t>(next)];
  } else {
    const DWORD own = Attr.instrument.Packed();
    const int block = static_cast<int>(Attr.currentBlock);
    STKPTR next = STKPTR::FromPacked(delta < 0 ? GetPrevInstrumentInBlock(block, own) : GetNextInstrumentInBlock(block, own));
    if (next == Attr.instrument)
      if (const TMarketData* table = MarketAt(Attr.instrument.market))
        next = delta < 0 ? PrevInstrument(*table, Attr.instrument) : NextInstrument(*table, Attr.instrument);
    Attr.instrument = next;
  }
  PaintQuotePanel();
  ::SetFocus(Handle());
}

void TTechForm::EndPaging() {
  if (BarTableShown()) {
    TDrawView::EndPaging();
    return;
  }
  ReloadInstrument();
}

void TTechForm::ReloadInstrument() {
  TDrawView::EndPaging();
  LoadInstrument();
  MsgPagePaint();
  TellFrameOfInstrument();
}

void TTechForm::EnterKey() {
  const bool busy = dragging || splitDrag != 0;
  const POINT at = MouseInClient(Handle());
  if (crossOn && !busy && timeCount > 0 && IsDailyPeriod(Attr.period)) {
    // The day the bar box shows: where slots share a pixel column the keys'
    // slot, not the first one of the pointer's pixel.
    const bool boxed = cursorBar >= 0 && cursorBar < static_cast<int>(timeCount);
    const int s = boxed ? cursorBar : SlotFromX(at.x);
    if (s < static_cast<int>(timeCount)) {
      if (Page)
        PostMessageA(Page->Handle(), WM_PAGE_SHOW_MINUTE, timeAxis[s],
                     reinterpret_cast<LPARAM>(static_cast<TMultiViewChild*>(this)));
      return;
    }
  }
  if (Attr.displayOptions & kOptionNoEnterCycle) {
    if (!busy && timeCount > 0) ToggleCrossHair(at.x, at.y);
    return;
  }
  if (Repfm && Repfm->OnClick) Repfm->OnClick(Repfm);
}

void TTechForm::HideCrossHairBox() {
  if (crossOn) {
    DrawCrossHair(nullptr);
    crossOn = false;
    cursorBar = -1;
    ShowPaneTitles(nullptr);
  }
  Panel2->SetVisible(false);
}

void TTechForm::EscapeKey() {
  // The box is hidden while the value axis is; the cross-hair alone counts then.
  if (Panel2->Visible() || crossOn) {
    HideCrossHairBox();
    ::SetFocus(Handle());
    return;
  }
  if (InSpread()) {
    EndSpread();
    RenderChart();
    Refresh(true);
    if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
    return;
  }
  if (overlays) {
    const PACKTIME first = timeCount > 0 ? timeAxis[FirstVisibleBar()] : 0;
    ReleaseOverlays();
    RebuildAxisKeepingFirst(first);
    RenderChart();
    Refresh(true);
    if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
    return;
  }
  PostToPage(WM_PAGE_BACK);
}

void TTechForm::ReleaseOverlays() {
  const UINT_PTR window = HandleAllocated() ? reinterpret_cast<UINT_PTR>(Handle()) : 0;
  while (COverlappedStock* o = overlays) {
    overlays = o->next;
    if (o->agent >= 0 && window) ReleaseDataAgent(o->agent, window, kSubscriberWindow);
    o->agent = -1;
    o->next = nullptr;
    delete o;  // and its indicator
  }
}

void TTechForm::RebuildAxisKeepingFirst(PACKTIME first) {
  BuildTimeAxis();
  firstBar = cursorBar = -1;
  const int following = FirstVisibleBar();
  firstBar = timeCount > 0 ? FindUIntSorted(timeAxis, static_cast<int>(timeCount), first) : -1;
  if (firstBar != -1 && firstBar >= following) firstBar = -1;
}
