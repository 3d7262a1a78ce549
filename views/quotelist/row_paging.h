// Where the quote list's selection goes on Up, Down, Page Up and Page Down:
// rows wrap round at both ends, pages wrap from the last to the first, and in
// commodity mode the paging keys jump to the most active contract of the next
// or previous commodity (rows whose codes share their first 4 bytes).
#pragma once

#include "shell/view/sorts.h"

// Grid rows: 0 is the header, data rows 1..gridRows - 1.
int StepRow(int current, int delta, int gridRows);

struct PageView {
  int top;
  int current;
};
// A page down or up from (top, current) with `visible` whole rows shown; the
// current row keeps its place on the page.
PageView PageRows(PageView from, int visible, int gridRows, bool down);

struct CommodityJump {
  int target;  // data row index
  int first;   // the group's rows, first..last
  int last;
};
// The group after (down) or before the data row `current` (wrapping round)
// and its row of greatest weight (volume plus amount or open interest); a
// code whose fifth byte is '2' weighs nothing and is never preferred. Among
// equal weights: the highest row going down, the lowest going up.
CommodityJump JumpCommodity(const STKITEM* rows, int count, int current, bool down);
