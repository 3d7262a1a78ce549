// What the K-line chart states it shows (shell/view/statement.h): its title's
// instrument and period as last drawn and the quote panel's, against the agent
// series its bars were copied from; the bar cursor over the time axis; and
// which navigation keys can move it, by the rules of tech_keys.cpp.
#include <algorithm>

#include "marketdata/agents/data_agent.h"
#include "shell/view/statement.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/kline/rules/chart_geometry.h"

ViewStatement TTechForm::StateWhatItShows() const {
  ViewStatement s;
  s.kind = Attr.kind;
  s.loaded = Loaded;
  s.moving = Paging();
  s.actsOn = Attr.instrument;
  const bool table = BarTableShown();
  if (!table && titleDrawn) {
    s.title = *titleDrawn;
    s.period = titlePeriodDrawn;
  }
  StatePanel(s);
  if (barsOf) {
    s.dataInstrument = *barsOf;
    s.dataPeriod = barsPeriod;
  }
  if (!table) {
    s.cursor.what = "bar slot";
    s.cursor.shown = crossOn && cursorBar >= 0;
    s.cursor.at = cursorBar;
    s.cursor.first = 0;
    s.cursor.last = static_cast<int>(timeCount) - 1;
    // A cross-hair the pointer stands over empty time is where the user put
    // it; only the keys' cursor answers for standing on the axis.
    if (!cursorByKeys) s.cursor.shown = false;
  }
  s.position = {crossOn ? 1 : 0, cursorBar, firstBar, zoomLevel, static_cast<long long>(Attr.instrument.Packed()),
                Attr.period, lineMode, static_cast<long long>(timeCount)};
  // The keys of FormKeyDown, pressed alone, with no drag under way.
  const bool busy = dragging || splitDrag != 0 || zoomBand || table;
  if (!busy) {
    const int last = static_cast<int>(timeCount) - 1;
    if (timeCount > 0) {
      // Stated where the keys' cross-hair stands on the axis, or is off (the
      // key puts it on): a cross-hair the pointer holds off the plot takes the
      // pointer's place again.
      const bool keysCursor = !crossOn || s.cursor.shown;
      s.canMove[kMoveLeft] = keysCursor && cursorBar != 0;
      s.canMove[kMoveRight] = keysCursor && !(cursorBar == last && firstBar == -1);
      // The keys' cross-hair inside the window steps one slot (the window
      // scrolls under it at its edges).
      const SlotWindow w = Window();
      const bool inWindow = s.cursor.shown && cursorBar >= w.First() && cursorBar < w.First() + w.SlotCount();
      if (inWindow && cursorBar > 0) s.cursorStep[kMoveLeft] = -1;
      if (inWindow && cursorBar < last) s.cursorStep[kMoveRight] = 1;
      if (crossOn) {
        const int first = w.First();
        s.canMove[kMoveHome] = cursorBar != first;
        s.canMove[kMoveEnd] = cursorBar != std::min(static_cast<int>(timeCount), first + w.SlotCount()) - 1;
      }
      const bool gridKeys = GridFrozen && Panel1 && Panel1->Visible();
      s.canMove[kMoveUp] = !gridKeys && zoomLevel < kZoomLevels - 1;
      s.canMove[kMoveDown] = !gridKeys && zoomLevel > 0;
    }
    s.canMove[kMovePageUp] = !(PagingNeighbour(-1) == Attr.instrument);
    s.canMove[kMovePageDown] = !(PagingNeighbour(1) == Attr.instrument);
  }
  return s;
}
