// A line as the user leaves it placed on a chart, for tests of what the line
// files keep.
#pragma once

#include "techchart/kline/form/tech_form.h"
#include "techchart/lines/line.h"

namespace kxtest {

// A placed horizontal line at the fourth slot on the main pane, not yet saved.
inline void AddHorizontalLine(TTechForm& view) {
  TLine* line = CreateLineTool(24);
  view.BindLineContext(*line, 0);
  line->state = 1;
  line->anchors[0].time = view.timeAxis[3];
  line->anchors[0].value = 3000;
  view.lines[view.lineCount++] = line;
  view.activeLine = view.lineCount;
}

}  // namespace kxtest
