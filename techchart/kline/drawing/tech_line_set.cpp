// The chart's set of drawing lines: keeping each bound to its pane, drawing them,
// removing one, a pane's or all, the hover tip and the Delete key's line.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/files/count_decimals.h"
#include "shell/frame/main_frame.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/lines/line.h"
#include "techchart/tools/line_tool_box.h"

namespace {

// Keeps the figures drawn on the chart in a packed array: the first lineCount slots own heap
// objects, and a removal closes the gap and nulls the freed slots. An activeLine equal to
// lineCount names no line, which is how the removals leave it. A gesture in progress ends or is
// dropped before lines are freed, and an index is looked up again afterwards because ending it may
// shift the array. Hit tests walk up from slot 0, so the lowest slot wins where figures overlap.
constexpr int kCursorArrow = 0;
constexpr int kCursorOverAnchor = 6;
constexpr int kCursorOverEditedBody = 3;
constexpr int kLastNamedTool = 27;
constexpr int kMaxTipDecimals = 4;

}  // namespace

int TTechForm::FrameLineTool() const {
  const TLineToolBox* box = LineTools();
  return gMainFrame && box->Made() ? gMainFrame->LineTool() : -1;
}

void TTechForm::ReleaseLineTool() {
  if (!gMainFrame) return;
  gMainFrame->SetLineTool(-1);
}

// With 5 lines and index 1, the three pointers behind it move down, slot 4 becomes null and
// activeLine becomes 4, the new lineCount. Ending a gesture, saving and redrawing are left to the
// caller.
void TTechForm::RemoveLine(DWORD index) {
  if (index >= lineCount) return;
  delete lines[index];
  std::memmove(&lines[index], &lines[index + 1], (lineCount - index - 1) * sizeof lines[0]);
  --lineCount;
  lines[lineCount] = nullptr;
  activeLine = lineCount;
}

void TTechForm::UpdateLineContexts() {
  for (DWORD i = 0; i < lineCount; ++i)
    if (lines[i]->context.pane >= 0 && lines[i]->context.pane < paneCount) BindLineContext(*lines[i], lines[i]->context.pane);
}

void TTechForm::DrawLines(HDC dc, bool hoverHandles) {
  for (DWORD i = 0; i < lineCount; ++i) {
    TLine& line = *lines[i];
    if (line.context.pane < 0 || line.context.pane >= paneCount) continue;
    if (line.state == 1)
      line.Redraw(dc, hoverHandles && line.hot);
    else
      line.DrawShape(dc, false);
  }
}

void TTechForm::ReleaseLines() {
  // The gesture works on one of these lines, so it is dropped while they still exist.
  AbandonLineGesture();
  for (DWORD i = 0; i < lineCount; ++i) delete lines[i];
  std::fill(std::begin(lines), std::end(lines), nullptr);
  lineCount = activeLine = 0;
  lineMode = 0;
}

void TTechForm::DeleteAllLines() {
  ReleaseLines();
  SaveLines();
  Refresh(true);
}

void TTechForm::DeletePaneLines(int pane) {
  EndLineGesture();
  DWORD kept = 0;
  for (DWORD i = 0; i < lineCount; ++i) {
    TLine* line = lines[i];
    if (line->context.pane == pane) {
      delete line;
      continue;
    }
    // Survivors slide down in their old order; kept never passes i, so no unread slot is
    // overwritten.
    lines[kept++] = line;
  }
  std::fill(&lines[kept], &lines[lineCount + 1], nullptr);
  if (kept != lineCount) lineMode = 0;
  lineCount = activeLine = kept;
}

// Lines on the removed pane itself keep their number and would pass to the pane that slides into
// its place, so DeletePaneLines has to run first. With pane 1 removed, a line on pane 3 moves to
// 2.
void TTechForm::RenumberLinePanes(int removed) {
  for (DWORD i = 0; i < lineCount; ++i)
    if (lines[i]->context.pane > removed) --lines[i]->context.pane;
}

bool TTechForm::DeleteLineUnderMouse() {
  if (cursorMode != kCursorOverAnchor && cursorMode != kCursorOverEditedBody) return false;
  for (DWORD i = 0; i < lineCount; ++i) {
    if (lines[i]->HitTest(mousePt) == -1) continue;
    // Another figure's gesture ends first; the figure under the mouse goes
    // (when it is the one being dragged, with its gesture).
    if (i == activeLine) {
      lineMode = 0;
      ReleaseLinePointer();
    } else {
      const TLine* target = lines[i];
      EndLineGesture();
      // The ended gesture may have dropped this very line; find then gives lineCount and nothing
      // more is removed. The target is compared as an address and not read.
      i = static_cast<DWORD>(std::find(lines, lines + lineCount, target) - lines);
      if (i >= lineCount) return false;
    }
    RemoveLine(i);
    SaveLines();
    lineMode = 0;
    cursorMode = kCursorArrow;
    ::SetCursor(cursors[kCursorArrow]);
    return true;
  }
  return false;
}

bool TTechForm::LineTipText(int x, int y, char* out, int size) {
  if (lineMode != 0 || !out || size <= 0) return false;
  const POINT at{x, y};
  for (DWORD i = 0; i < lineCount; ++i) {
    const TLine& line = *lines[i];
    if (lines[i]->HitTest(at) == -1) continue;
    if (line.toolCode < 1 || line.toolCode > kLastNamedTool) return false;
    // The value under the mouse on the line's own pane and scale.
    const int pane = std::clamp(line.context.pane, 0, paneCount - 1);
    const double low = paneRange[pane][0], high = paneRange[pane][1];
    const int bottom = paneRect[pane].bottom - kPlotBottomGap;
    const int height = bottom - paneRect[pane].top - kTitleStrip;
    // On a pane from 0 to 100 that is 200 pixels high, a mouse 50 pixels above the bottom gives a
    // share of 0.25: value 25, or 75 on a reversed pane.
    const double share = height > 0 ? static_cast<double>(bottom - y) / height : 0.0;
    const double value = PaneReversed(pane) ? high - share * (high - low) : low + share * (high - low);
    const int decimals = std::clamp(CountDecimals(high), 0, kMaxTipDecimals);
    std::snprintf(out, static_cast<size_t>(size), "%s（点击右键修改属性）\r\n%.*f", LineToolName(line.toolCode), decimals,
                  value);
    return true;
  }
  return false;
}
