// The open-view request of WM_QUOTE_UPDATE (wParam 0): lParam is the address
// of a ViewRecord. Only records that this program put on the way are taken,
// so the same message from another program, whose lParam is no address
// here, is ignored.
#pragma once

#include "platform/win/winapi.h"
#include "shell/page/view_attr.h"

// Sends the request to the main frame; the record is valid during the call.
LRESULT SendOpenView(const ViewRecord& record);
// Posts a copy that lives until the frame has taken it.
BOOL PostOpenView(const ViewRecord& record);
// The record of a request on its way, or null. A posted copy must be given
// back with ReleaseOpenView once used.
const ViewRecord* FindOpenView(LPARAM lParam);
void ReleaseOpenView(const ViewRecord* record);
