#include "shell/view/paging_flag.h"

#include "marketdata/custom_messages.h"
#include "platform/win/input/input_flags.h"

bool gPagingFlag = false;

namespace {

// A paging key or scroll bar let go where its owner did not hear it (over
// another cell, with the focus in another program) ends the paging all the
// same: the subscription skipped while it lasted is rebuilt.
const platform::InputFlag kPaging("paging flag", [] { return gPagingFlag; }, [] {
  gPagingFlag = false;
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
});

}  // namespace
