// The stand-ins' settings (request_queue_standin.cpp).
#pragma once

#include <vector>

#include "marketdata/instruments/stkname.h"
#include "platform/win/winapi.h"

namespace fuzzqueue {
// The instruments LookupInstrument finds.
extern std::vector<STKNAME> gInstruments;
// Takes what is sent to the main frame.
extern LRESULT (*gFrameHandler)(UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace fuzzqueue
