// The paging flag: set while the user drags a quote list's vertical scroll
// bar or holds a paging or arrow key in a quote list or an intraday chart, so
// that each step does not rebuild the push subscription; whoever clears it
// posts WM_REBUILD_SUBSCRIPTION once.
#pragma once

extern bool gPagingFlag;
