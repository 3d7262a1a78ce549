// The mouse's side of the drawing lines: a press deletes, grabs or places a
// figure, a move drags it inside its plot, the release finishes it; the
// frame's tool is released after each figure and every change is saved.
#include <algorithm>
#include <cstring>

#include "charts/base/draw_view.h"
#include "platform/win/text/crt.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/kline/form/window_dc.h"
#include "techchart/lines/line.h"

namespace {

constexpr int kCursorArrow = 0;
constexpr int kCursorPlacing = 1;
constexpr int kCursorOverBody = 2;
constexpr int kCursorOverEditedBody = 3;
constexpr int kCursorDelete = 5;
constexpr int kCursorOverAnchor = 6;
constexpr int kLevelsGolden = 5;
constexpr int kLevelsPercent = 6;
constexpr int kFibonacciCycle = 10;
constexpr int kLevelsComplex = 29;
constexpr int kRegressionBand = 13;
constexpr int kRegressionChannel = 14;

bool IsRegressionTool(int code) { return code == kRegressionBand || code == kRegressionChannel; }
bool IsLevelOrCycle(int code) {
  return code == kLevelsGolden || code == kLevelsPercent || code == kLevelsComplex || code == kFibonacciCycle;
}
bool IsCommandTool(int code) { return code == kToolDeleteLine || code == kToolDeleteAll || code == kToolProjection; }

// Regression figures need the bars of the chart's own instrument under them.
bool MainPaneShowsBars(const char* name) {
  for (const char* bars : {"K", "BAR", "TWR"})
    if (_stricmp(name, bars) == 0) return true;
  return false;
}

}  // namespace

bool TTechForm::LinePress(int pane, int x, int y) {
  const int frameTool = FrameLineTool();
  toolCode = IsCommandTool(frameTool) ? -1 : frameTool;
  const POINT at{x, y};
  // A figure left unfinished belongs to the tool it was begun with: another
  // tool, or none, starts afresh instead of finishing it.
  const TLine* pending = activeLine < lineCount ? lines[activeLine] : nullptr;
  if (pending && pending->state == 0 && pending->toolCode != toolCode) EndLineGesture();
  if (toolCode < 0) {
    if (lineCount > 0 && lineMode == 0) {
      for (DWORD i = 0; i < lineCount; ++i) {
        const int r = lines[i]->HitTest(at);
        if (r == -1) continue;
        activeLine = i;
        if (frameTool == kToolDeleteLine) {
          RemoveLine(i);
          SaveLines();
          ReleaseLineTool();
          Refresh(true);
          cursorMode = kCursorArrow;
          return true;
        }
        if (Panel2->Visible()) HideCrossHairBox();  // as Esc takes it away
        cursorMode = r == kLineBody ? kCursorOverEditedBody : kCursorOverAnchor;
        lines[i]->current = static_cast<DWORD>(r);
        lines[i]->Click(x, y, WindowDC(Handle()));
        lineMode = 2;
        return true;
      }
      return false;
    }
    if (lineMode == 2 && activeLine < lineCount) {
      // The release of the edit never came: this press ends it.
      TLine& line = *lines[activeLine];
      line.Click(x, y, WindowDC(Handle()));
      if (line.state == 1) {
        SaveLines();
        activeLine = lineCount;
        lineMode = 0;
      }
      cursorMode = kCursorOverBody;
      Refresh(true);
      return true;
    }
    return false;
  }

  // Without a time axis no anchor can be placed: no figure is begun.
  if (timeCount == 0) return true;
  // A figure begun outside the plot is still finished when the chart is full.
  const bool placing = activeLine <= kMaxLines && lines[activeLine];
  if (lineCount >= static_cast<DWORD>(kMaxLines) && !placing) return false;
  if (IsRegressionTool(toolCode)) {
    const char* refusal = nullptr;
    if (pane != 0)
      refusal = "线性回归带和回归通道只能在主图上绘制。  ";
    else if (overlays || !MainPaneShowsBars(Attr.paneIndicators[0]))
      refusal = "线性回归带和回归通道只能在非商品叠加状态下的 K 线、BAR 线和宝塔线上绘制。  ";
    if (refusal) {
      MessageBoxA(Handle(), refusal, "提示", MB_ICONINFORMATION | MB_TOPMOST);
      return true;
    }
  }
  if (!lines[activeLine]) {
    if (TLine* made = CreateLineTool(toolCode)) {
      lines[activeLine] = made;
      ++lineCount;
    }
  }
  TLine* line = lines[activeLine];
  if (!line) return true;
  BindLineContext(*line, pane);
  if (toolCode == 1 || toolCode == 2) line->derived[2].x = line->derived[2].y = -1;
  LINEPOINT press{};
  press.x = x;
  press.y = y;
  if (line->IsOutsidePlot(press, false) && !line->IsStraightLineTool()) return true;
  if (!line->Click(x, y, WindowDC(Handle()))) {
    RemoveLine(activeLine);
    lineMode = 0;
    cursorMode = kCursorArrow;
    ReleaseLineTool();
    SetFocus();
    return true;
  }
  lineMode = 1;
  if (line->state == 1) {
    ReleaseLineTool();
    cursorMode = kCursorArrow;
    SaveLines();
    activeLine = lineCount;
    lineMode = 0;
    Refresh(true);  // the new figure whole, on every pane it crosses
  } else {
    cursorMode = kCursorPlacing;
  }
  return true;
}

void TTechForm::LineMove(int x, int y) {
  if (lineMode == 0 || activeLine >= lineCount) return;
  TLine& line = *lines[activeLine];
  RECT r{line.context.left, line.context.top, line.context.right, line.context.bottom};
  if (lineMode == 2 && line.dragMode == 2) {
    // The whole figure stays inside the plot.
    const LINEPOINT& a = line.anchors[0];
    if (line.anchorCount == 1) {
      r.left += line.dragX - a.x;
      if (a.y < line.dragY)
        r.top += line.dragY - a.y;
      else
        r.bottom -= a.y - line.dragY;
    } else {
      const LINEPOINT& b = line.anchors[1];
      const int minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
      const int minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
      if (line.dragX < maxX) r.right -= maxX - line.dragX;
      if (line.dragX > minX) r.left += line.dragX - minX;
      if (line.dragY < maxY) r.bottom -= maxY - line.dragY;
      if (line.dragY > minY) r.top += line.dragY - minY;
    }
    // A figure larger than the plot cannot lie inside it: along that axis the
    // pointer keeps its place or moves where no end goes further out.
    if (r.left >= r.right) r.left = std::min<LONG>(r.left, line.dragX), r.right = std::max<LONG>(r.right, line.dragX + 1);
    if (r.top >= r.bottom) r.top = std::min<LONG>(r.top, line.dragY), r.bottom = std::max<LONG>(r.bottom, line.dragY + 1);
  }
  ClipCursorToRect(this, r.left, r.top, r.right, r.bottom);
  const int code = line.toolCode;
  if (IsLevelOrCycle(code)) {
    if (line.state == 0) {
      line.Track(x, y, WindowDC(Handle()));
    } else if (line.state == 2) {
      if (line.dragMode == 2) {
        line.MoveBy(x, y);
      } else if (line.dragMode == 1 && line.current < static_cast<DWORD>(line.anchorCount)) {
        LINEPOINT& moved = line.anchors[line.current];
        moved.state = 2;
        moved.x = x;
        moved.y = y;
      }
      if (code == kLevelsGolden) line.MakeGoldenLevels();
      if (code == kLevelsPercent) line.MakePercentLevels();
      if (code == kLevelsComplex) line.MakeComplexLevels();
      Refresh(true);
    }
  } else if (line.IsMark()) {
    line.MoveBy(x, y);
    Refresh(true);
  } else {
    line.Track(x, y, WindowDC(Handle()));
  }
  ClipCursorToClient(this, nullptr);
}

bool TTechForm::FinishLineGesture(int x, int y) {
  TLine* line = activeLine <= static_cast<DWORD>(kMaxLines) ? lines[activeLine] : nullptr;
  if (line && lineMode != 2) {
    if (!line->Click(x, y, WindowDC(Handle()))) {
      // A text figure placed by the release whose dialog was cancelled.
      RemoveLine(activeLine);
      lineMode = 0;
      cursorMode = kCursorArrow;
      ReleaseLineTool();
      return true;
    }
    if (line->state == 1) {
      ReleaseLineTool();
      cursorMode = kCursorArrow;
      SaveLines();
      activeLine = lineCount;
      lineMode = 0;
      // Finishing erased the rubber band and draws the figure only while it is
      // hot: the window shows the new figure whole at once.
      Refresh(true);
    }
    return true;
  }
  if (line && lineMode == 2) {
    line->Click(x, y, WindowDC(Handle()));
    if (line->state == 1) {
      SaveLines();
      activeLine = lineCount;
      lineMode = 0;
    }
    cursorMode = kCursorOverBody;
    Refresh(true);
    return true;
  }
  return false;
}

int TTechForm::LineCursorMode(int x, int y) {
  const int tool = FrameLineTool();
  if (tool >= 0 && tool != kToolDeleteLine) return kCursorPlacing;
  const POINT at{x, y};
  for (DWORD i = 0; i < lineCount; ++i) {
    TLine& line = *lines[i];
    const int r = line.HitTest(at);
    if ((r != -1) != (line.hot != 0)) {
      line.hot = r != -1;
      Refresh(true);
    }
    if (r == -1) continue;
    if (tool == kToolDeleteLine) return kCursorDelete;
    if (r == kLineBody) return line.state == 2 ? kCursorOverEditedBody : kCursorOverBody;
    return kCursorOverAnchor;
  }
  return -1;
}

void TTechForm::ReleaseLinePointer() {
  ClipCursor(nullptr);
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TTechForm::AbandonLineGesture() {
  const bool active = lineMode != 0 || activeLine < lineCount;
  lineMode = 0;
  activeLine = lineCount;
  if (!active) return;
  ReleaseLinePointer();
  if (cursorMode == kCursorPlacing || cursorMode == kCursorOverEditedBody || cursorMode == kCursorOverAnchor)
    cursorMode = kCursorArrow;
  // The rubber band lives on the window only: the next paint composes it away.
  if (HandleAllocated()) Invalidate();
}

void TTechForm::EndLineGesture() {
  TLine* line = activeLine < lineCount ? lines[activeLine] : nullptr;
  const bool active = line || lineMode != 0;
  if (line && line->state == 0) {
    // Unfinished: nothing of it is kept.
    RemoveLine(activeLine);
  } else if (line && line->state == 2) {
    // Dragged: it stays where the mouse has taken it so far.
    const bool whole = line->dragMode == 2 || line->IsMark();
    const DWORD dragged = std::min<DWORD>(line->current, static_cast<DWORD>(line->anchorCount - 1));
    const int x = whole ? line->dragX : line->anchors[dragged].x;
    const int y = whole ? line->dragY : line->anchors[dragged].y;
    line->Click(x, y, WindowDC(Handle()));
    SaveLines();
  }
  lineMode = 0;
  activeLine = lineCount;
  if (!active) return;
  ReleaseLinePointer();
  cursorMode = kCursorArrow;
  Refresh(true);
}

void TTechForm::DropUnfinishedLine() {
  const TLine* line = activeLine < lineCount ? lines[activeLine] : nullptr;
  if (line && line->state == 0) EndLineGesture();
}
