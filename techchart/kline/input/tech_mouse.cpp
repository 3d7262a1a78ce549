// The chart's mouse: dragging the time band scrolls by whole slots, dragging
// a pane border resizes the two panes, a rubber band in a plot zooms to its
// slots, a click selects a sub-pane and an indicator or overlay, a double
// click switches the cross-hair or opens the information mine under it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/base/draw_view.h"
#include "formula/language/indicator.h"
#include "formula/paint/pane_view.h"
#include "marketdata/agents/data_agent.h"
#include "platform/vcl/vcl.h"
#include "shell/frame/main_frame.h"
#include "techchart/kline/rules/input_rules.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/kline/form/window_dc.h"
#include "views/info/info_link_dlg.h"

namespace {

// A border stays this far from the outer ends of its two panes.
constexpr int kBorderMargin = 32;
// The zoom band must span more slots than this to zoom.
constexpr double kBandMinSlots = 4.0;
constexpr int kCursorResizeRows = 4;
constexpr int kCursorResizeColumns = 7;
constexpr int kCursorArrow = 0;

bool Holds(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

}  // namespace

void TTechForm::TrackMouse(int x, int y) { FormMouseMove(0, x, y); }

void TTechForm::FormMouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (BarTableShown()) return;
  Activate();
  if (Active) ::SetFocus(Handle());
  // The right button's menu comes with its release (the form's context popup).
  if (button != mbLeft) return;
  const AxisOffsets a = Axis();
  const bool inColumn = chartRect.left + a.left <= x && x < chartRect.right - a.right;
  if (timeCount > 0 && inColumn && chartRect.bottom - kTimeBand <= y && y < chartRect.bottom) {
    crossPt = POINT{x, y};
    dragAnchorX = x;
    dragging = true;
    return;
  }
  int g = -1;
  for (int p = 0; p < paneCount && g < 0; ++p)
    if (Holds(paneRect[p], x, y)) g = p;
  if (g < 0) return;
  const RECT& pane = paneRect[g];
  const bool inPlot = pane.left + a.left <= x && x < pane.right - a.right;

  if (inPlot && InBorderZone(pane, g, paneCount, y)) {
    if (crossOn) {
      DrawCrossHair(nullptr);
      crossOn = false;
      cursorBar = -1;
      ShowPaneTitles(nullptr);
    }
    const int k = BorderBelow(pane, g, y);
    const RECT& upper = paneRect[k - 1];
    const RECT& lower = paneRect[k];
    ClipCursorToRect(this, pane.left + a.left, upper.top + kBorderMargin, pane.right - a.right,
                     std::max(lower.bottom - kBorderMargin, upper.top + kBorderMargin));
    crossPt = POINT{x, y};
    splitDrag = k;
    DrawSplitGuide(WindowDC(Handle()));
    return;
  }

  if (LinePress(g, x, y)) return;

  if (g != 0 && g != selectedPane) {
    // The composed picture frames the selected pane's strip and no other.
    selectedPane = g;
    Refresh(true);
  }

  bool changed = false;
  const auto clear = [&changed](CZtIndex* index) {
    for (CZtIndex* i = index; i; i = i->next) {
      changed = changed || i->selected;
      i->selected = 0;
    }
  };
  if (!InSpread())
    for (COverlappedStock* o = overlays; o; o = o->next) clear(o->index);
  for (int p = 0; p < paneCount; ++p) clear(paneIndex[p]);

  const auto select = [&changed](CZtIndex* index) {
    index->selected = 1;
    changed = true;
  };
  if (inPlot && y < pane.top + kTitleStrip) {
    bool found = false;
    if (g == 0 && InSpread()) {
      if (Holds(overlays->titleRect, x, y) && paneIndex[0]) {
        select(paneIndex[0]);
        found = true;
      }
    } else if (g == 0 && overlays) {
      for (COverlappedStock* o = overlays; o && !found; o = o->next)
        if (o->index && Holds(o->titleRect, x, y)) {
          select(o->index);
          found = true;
        }
    }
    if (!found) {
      const bool headOnly = g == 0 && overlays;
      for (CZtIndex* i = paneIndex[g]; i; i = headOnly ? nullptr : i->next)
        if (Holds(i->titleRect, x, y)) {
          select(i);
          break;
        }
    }
  } else if (inPlot) {
    if (timeCount > 0) {
      const POINT at{x, y};
      bool found = false;
      if (g == 0 && overlays && !InSpread()) {
        for (COverlappedStock* o = overlays; o && !found; o = o->next) {
          int count = 0;
          const auto* own = static_cast<const BARDATA*>(GetDataAgentSeries(o->agent, count));
          if (o->index && o->index->HitTest(at, PaneView(0, own, own ? count : 0), o->minimum, o->maximum, PaneReversed(0))) {
            select(o->index);
            found = true;
          }
        }
      }
      if (!found) {
        const BARDATA* series = bars;
        int count = static_cast<int>(barCount);
        if (g == 0 && InSpread()) {
          series = static_cast<const BARDATA*>(GetDataAgentSeries(overlays->agent, count));
          if (!series) count = 0;
        }
        const IndexPaneView view = PaneView(g, series, count);
        const bool headOnly = g == 0 && overlays;
        for (CZtIndex* i = paneIndex[g]; i; i = headOnly ? nullptr : i->next)
          if (i->HitTest(at, view, paneRange[g][0], paneRange[g][1], PaneReversed(g))) {
            select(i);
            break;
          }
      }
    }
    ClipCursorToRect(this, pane.left + a.left, pane.top + kTitleStrip, pane.right - a.right,
                     pane.bottom - kPlotBottomGap);
    zoomRect = RECT{x, y, x, y};
    zoomBand = true;
  }
  if (changed) {
    RenderKeepingCursor();
    Refresh(true);
  }
}

void TTechForm::FormMouseMove(TShiftState, int x, int y) {
  if (!leaveTracking) {
    leaveTracking = hoverFlag = true;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, Handle(), HOVER_DEFAULT};
    TrackMouseEvent(&track);
  } else if (!hoverFlag) {
    hoverFlag = true;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER, Handle(), HOVER_DEFAULT};
    TrackMouseEvent(&track);
  }
  if (BarTableShown()) {
    if (tipPoint.x != -1 || tipPoint.y != -1) HideTip();
    return;
  }
  if ((tipPoint.x != -1 || tipPoint.y != -1) && (std::abs(x - tipPoint.x) > 3 || std::abs(y - tipPoint.y) > 3))
    HideTip();
  mousePt = POINT{x, y};

  if (splitDrag) {
    WindowDC dc(Handle());
    DrawSplitGuide(dc);
    crossPt = POINT{x, y};
    DrawSplitGuide(dc);
    return;
  }
  if (dragging && timeCount > 0) {
    ScrollByDrag(x);
    return;
  }
  if (zoomBand) {
    WindowDC dc(Handle());
    DrawZoomBand(dc);
    zoomRect.right = x;
    zoomRect.bottom = y;
    DrawZoomBand(dc);
    return;
  }
  if (lineMode != 0) {
    LineMove(x, y);
    return;
  }

  const AxisOffsets a = Axis();
  int mode = kCursorArrow;
  int g = -1;
  for (int p = 0; p < paneCount && g < 0; ++p)
    if (Holds(paneRect[p], x, y)) g = p;
  if (chartRect.left + a.left <= x && x < chartRect.right - a.right && chartRect.bottom - kTimeBand <= y &&
      y < chartRect.bottom) {
    mode = kCursorResizeColumns;
  } else if (g >= 0 && paneRect[g].left + a.left <= x && x < paneRect[g].right - a.right &&
             InBorderZone(paneRect[g], g, paneCount, y)) {
    mode = kCursorResizeRows;
  } else {
    const int overLine = LineCursorMode(x, y);
    if (overLine >= 0) mode = overLine;
  }
  cursorMode = mode;

  WindowDC dc(Handle());
  DrawDateProjection(dc);
  // The keys' slot holds for as long as the pointer stays where they put it:
  // the host may report the warp again as a move of its own (X11 does).
  const bool keysCursor = x == keyCursorPt.x && y == keyCursorPt.y;
  const int keysSlot = keysCursor ? keyCursorSlot : -1;
  if (!keysCursor) {
    keyCursorPt = POINT{-1, -1};
    keyCursorSlot = -1;
  }
  bool titles = false;
  if (timeCount > 0 && crossOn && (!keysCursor || keysSlot >= 0)) {
    const int s = keysCursor ? keysSlot : Window().SlotAtX(x);
    titles = s != cursorBar;
    cursorBar = s;
    cursorByKeys = keysCursor;
  }
  const bool moved = x != crossPt.x || y != crossPt.y;
  if (!titles && !moved) return;
  // One pass takes the tags and cross-hair off, puts the new titles in and
  // the tags and cross-hair back at the new point.
  DrawCursorTags(true, dc);
  if (crossOn) DrawCrossHair(dc);
  if (titles) UpdateTitleStrips(dc);
  crossPt = POINT{x, y};
  DrawCursorTags(false, dc);
  DrawCrossHair(dc);
  UpdateBarBox();
}

void TTechForm::ScrollByDrag(int x) {
  const double pitch = Window().SlotWidth();
  const double dx = x - dragAnchorX;
  if (pitch <= 0 || std::abs(dx) < pitch) return;
  const int n = static_cast<int>(dx / pitch);
  const int last = FollowStart(Window());
  if (firstBar == -1) {
    if (n > 0 && last > 0) {
      // Leaving the newest bars fixes the window where it is; later moves scroll it.
      firstBar = last;
      if (last <= n) {
        PrepareBars(false, false, 1);
        Recompute(nullptr, false);
      }
      if (firstBar >= static_cast<int>(timeCount)) firstBar = -1;
      RenderChart();
      Refresh(true);
    }
  } else if (n > 0) {
    if (firstBar != 0) {
      firstBar = n < firstBar ? firstBar - n : 0;
      RenderChart();
      Refresh(true);
    }
  } else {
    firstBar -= n;
    if (firstBar >= last) firstBar = -1;
    RenderChart();
    Refresh(true);
  }
  // The part of a slot the pointer went beyond the scrolled ones counts
  // towards the next move's.
  dragAnchorX += n * pitch;
  crossPt.x = static_cast<int>(dragAnchorX);
}

void TTechForm::DropBorderDrag() {
  if (!splitDrag) return;
  ClipCursor(nullptr);
  splitDrag = 0;
  crossPt = POINT{-1, -1};
}

void TTechForm::FormMouseUp(TMouseButton, TShiftState, int x, int y) {
  if (BarTableShown()) return;
  if (FinishLineGesture(x, y)) return;
  if (splitDrag) {
    ClipCursor(nullptr);
    DrawSplitGuide(WindowDC(Handle()));
    const int k = std::clamp(splitDrag, 1, paneCount - 1);
    // The confinement keeps the border off the panes' outer ends; a release
    // reported outside it (the cursor warped) is held to the same limits.
    const int top = paneRect[k - 1].top + kBorderMargin;
    const int at = std::clamp(y, top, std::max(paneRect[k].bottom - kBorderMargin, top));
    paneRect[k - 1].bottom = at;
    paneRect[k].top = at;
    UpdatePaneRatios();
    splitDrag = 0;
    crossPt = POINT{-1, -1};
    if (Panel2->Visible()) crossOn = true;
    RenderChart();
    Refresh(true);
    return;
  }
  if (dragging) {
    dragging = false;
    crossPt = POINT{-1, -1};
    RenderChart();
    Refresh(true);
    return;
  }
  if (!zoomBand) return;
  ClipCursor(nullptr);
  const SlotWindow w = Window();
  const double pitch = w.SlotWidth();
  const double n = pitch > 0 ? std::abs(zoomRect.left - x) / pitch : 0;
  if (n > kBandMinSlots) {
    const int left = std::min<int>(zoomRect.left, x);
    const int start = w.First() + static_cast<int>((left - chartRect.left - w.axis.left) / pitch);
    zoomBand = false;
    zoomLevel = ZoomForSlotWidth((w.chartWidth - w.axis.width) / n);
    firstBar = -1;
    if (start < FirstVisibleBar()) firstBar = start;
    RenderChart();
    Invalidate();
    return;
  }
  DrawZoomBand(WindowDC(Handle()));
  zoomBand = false;
}

void TTechForm::ToggleCrossHair(int x, int y) {
  if (BarTableShown() || timeCount == 0) return;
  const int s = SlotFromX(x);
  const int top = paneRect[0].top;
  if (s < static_cast<int>(timeCount) && barCount > 0 && top + 15 <= y && y < top + 23) {
    PACKTIME start = 0, end = 0;
    // The same slots as the hover: the whole time axis, not just the chart's own bars.
    HoverInterval(timeAxis, s, static_cast<int>(timeCount) - 1, Window().SlotWidth(), IsDailyPeriod(Attr.period),
                  start, end);
    const int item = FindInfoMine(DateKey(start), DateKey(end));
    if (item != -1) {
      OpenInfoMine(gMainFrame, kInfoMineDatedKind, item, Attr.instrument);
      return;
    }
  }
  if (crossOn) DrawCrossHair(nullptr);
  crossOn = !crossOn;
  Panel2->SetVisible(crossOn && !(Attr.displayOptions & kOptionNoAxis));
  if (crossOn) {
    cursorBar = s < static_cast<int>(timeCount) ? s : -1;
    // The last mouse point; a double click that no move preceded brings its own.
    crossPt = mousePt.x == -1 && mousePt.y == -1 ? POINT{x, y} : mousePt;
    if (mousePt.x == -1 && mousePt.y == -1) mousePt = crossPt;
    DrawPaneTitles(chartDib.GetDC(), false);
    Refresh(true);
    UpdateBarBox();
  } else {
    cursorBar = -1;
    ShowPaneTitles(nullptr);
  }
}
