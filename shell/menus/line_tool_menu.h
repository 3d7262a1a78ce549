// The drawing tools of K-line charts by tool code (1-29): their names, which
// the tool box's buttons show as hints and the frame's "画线工具" menu as
// captions; and that menu, built from them.
#pragma once

class TMFrame;
class TMenuItem;

constexpr int kLineToolCount = 29;
constexpr int kDeleteLineTool = 18;      // a press on a figure deletes it
constexpr int kDeleteAllLinesTool = 19;  // a command: every figure after a question
constexpr int kSpiralCalendarTool = 28;  // a command: the date-projection table on or off

// The name of tool `code`; "" outside 1-29.
const char* DrawingToolCaption(int code);

// One item per tool under `parent` (the tool code in the tag, "螺历" to
// Line28Click, the others to LineClick); as the menu opens, each item takes
// the check of the box's button of its tool while the active view is a
// K-line chart and the box has been made.
void BuildLineToolMenu(TMFrame& frame, TMenuItem* parent);
