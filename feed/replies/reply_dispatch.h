// Reply dispatch of the request link: every complete reply frame, one part at
// a time and already decoded, is stored in the cache files or market tables,
// completes its request in gReqQueue and is announced to the main frame.
#pragma once

#include "feed/link/infohead.h"
#include "marketdata/instruments/stkptr.h"

// What the lParam of the WM_DATA_ARRIVED of a trend day points to, during the call.
struct TrendDayArrival {
  DWORD instrument;  // packed STKPTR
  DWORD date;        // time bits 0
};

// Handles one reply part: 0 handled or ignored (an empty body, a malformed
// part), -1 for a type the request link does not carry. Server notices and
// the password confirmation put their text into `errorText` (kErrorTextSize
// bytes).
int DispatchReply(const INFOHEAD& head, const BYTE* body, int length, char* errorText);

// Forgets what a reply in progress kept between its parts (the link closed).
void ResetReplyState();

// The low word of WM_DATA_ARRIVED for part `index` of `count`: (index * 100 +
// 100) / count, 100 on the last part.
int ReplyPercent(int index, int count);
