// The Delete key: the line under the mouse, then the selected overlay, the
// spread analysis, an indicator chained onto the main pane, or a whole
// sub-pane (whose lines stay in the line file for a pane of its indicator).
#include <cstring>

#include "formula/language/indicator.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "platform/vcl/vcl.h"
#include "platform/win/text/crt.h"
#include "techchart/kline/form/tech_form.h"

namespace {

constexpr int kCursorArrow = 0;
constexpr char kDeletePaneText[] = "删除副图？  ";
constexpr char kDeletePaneCaption[] = "确认";

bool Selected(const CZtIndex* index) { return index && index->selected; }

void PostRebuild() {
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
}

}  // namespace

void TTechForm::DeleteSelected() {
  enum { kNothing, kLine, kRender };
  int result = kNothing;
  if ((cursorMode == 6 || cursorMode == 3) && DeleteLineUnderMouse()) {
    SaveLines();
    lineMode = 0;
    cursorMode = kCursorArrow;
    ::SetCursor(cursors[kCursorArrow]);
    result = kLine;
  }

  bool skipToEnd = false;
  if (result == kNothing && overlays && !InSpread()) {
    COverlappedStock* removed = nullptr;
    if (Selected(overlays->index)) {
      removed = overlays;
      overlays = removed->next;
    } else {
      for (COverlappedStock* c = overlays; c->next; c = c->next)
        if (Selected(c->next->index)) {
          removed = c->next;
          c->next = removed->next;
          break;
        }
    }
    if (removed) {
      const PACKTIME first = timeCount > 0 ? timeAxis[FirstVisibleBar()] : 0;
      if (removed->agent >= 0 && HandleAllocated())
        ReleaseDataAgent(removed->agent, reinterpret_cast<UINT_PTR>(Handle()), kSubscriberWindow);
      removed->next = nullptr;
      delete removed;  // and its indicator
      ColorOverlayOutputs();
      RebuildAxisKeepingFirst(first);
      PostRebuild();
      result = kRender;
      skipToEnd = true;
    }
  }

  if (!skipToEnd && InSpread() && Selected(paneIndex[0])) {
    EndSpread();
    PostRebuild();
    result = kRender;
    skipToEnd = true;
  }

  // The main indicator itself is never deleted; its selection ends the search.
  if (!skipToEnd && Selected(paneIndex[0])) skipToEnd = true;
  if (!skipToEnd && paneIndex[0]) {
    for (CZtIndex *previous = paneIndex[0], *i = previous->next; i; previous = i, i = i->next) {
      if (!i->selected) continue;
      previous->next = i->next;
      i->next = nullptr;
      if (_stricmp(i->name, "MA") == 0 && _stricmp(Attr.paneIndicators[0], "K") == 0) SetMaOnKSetting(false);
      delete i;
      result = kRender;
      ColorChain(paneIndex[0]);
      break;
    }
  }

  if (!skipToEnd && result == kNothing) {
    for (int i = 1; i < paneCount; ++i) {
      if (!Selected(paneIndex[i])) continue;
      if (MessageBoxA(Handle(), kDeletePaneText, kDeletePaneCaption, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
        break;
      DropBorderDrag();
      // The pane goes, its lines stay in the file (as they do when the pane
      // changes its indicator): a pane of that indicator shows them again.
      SaveLinesBeforeIndicatorChange();
      DeletePaneLines(i);
      delete paneIndex[i];
      paneIndex[i] = nullptr;
      result = kRender;
      // The main pane takes the height; the panes above the deleted one move down with it.
      const int h = paneRect[i].bottom - paneRect[i].top;
      paneRect[0].bottom += h;
      for (int j = 1; j < i; ++j) {
        paneRect[j].top += h;
        paneRect[j].bottom += h;
      }
      --paneCount;
      for (int j = i; j < paneCount; ++j) {
        paneRect[j] = paneRect[j + 1];
        paneRange[j][0] = paneRange[j + 1][0];
        paneRange[j][1] = paneRange[j + 1][1];
        paneIndex[j] = paneIndex[j + 1];
        paneRatio[j] = paneRatio[j + 1];
        std::memcpy(Attr.paneIndicators[j], Attr.paneIndicators[j + 1], sizeof Attr.paneIndicators[j]);
      }
      // The vacated slot points at nothing rather than at its former neighbour.
      paneIndex[paneCount] = nullptr;
      paneRect[paneCount] = RECT{};
      paneRange[paneCount][0] = paneRange[paneCount][1] = 0;
      paneRatio[paneCount] = 0;
      std::memset(Attr.paneIndicators[paneCount], 0, sizeof Attr.paneIndicators[paneCount]);
      Attr.paneCount = static_cast<DWORD>(paneCount);
      RenumberLinePanes(i);
      if (selectedPane >= paneCount) selectedPane = paneCount - 1;
      UpdatePaneRatios();
      LoadLinesAfterIndicatorChange();
      for (TMenuItem* item : {N7, N8, N9, N10, N18, N19})
        item->SetChecked(item->Tag == (paneCount < 6 ? paneCount : 6));
      break;
    }
  }

  if (result == kRender) RenderChart();
  if (result != kNothing) Refresh(true);
}
