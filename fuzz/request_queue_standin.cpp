// What the request queue reaches outside itself, for the queue's fuzz target:
// the main frame's window (a message sent to it is handed at once to the
// target's handler, as SendMessage does on the GUI thread; one posted is
// dropped), the instrument lookup over a table the target fills, the news
// index, the market tables and the request client. The queue itself is the
// program's.
#include <cstring>

#include "feed/link/normal_clnt.h"
#include "fuzz/request_queue_standin.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/market_data.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/news_index.h"

HWND gMainFrameWnd = nullptr;
// The queue only reads and clears its fetching flag; it never fills the list.
TNewsIndex::~TNewsIndex() {}
TNewsIndex gNewsIndex;
TNormalClnt* gNormalClnt = nullptr;

namespace fuzzqueue {
std::vector<STKNAME> gInstruments;
LRESULT (*gFrameHandler)(UINT, WPARAM, LPARAM) = nullptr;
}  // namespace fuzzqueue

STKNAME* LookupInstrument(const char* code, int& market, bool) {
  for (STKNAME& name : fuzzqueue::gInstruments)
    if (name.market == market && std::strncmp(name.code, code, kCodeSize) == 0) return &name;
  return nullptr;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return hwnd == gMainFrameWnd && fuzzqueue::gFrameHandler ? fuzzqueue::gFrameHandler(msg, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND, UINT, WPARAM, LPARAM) { return TRUE; }

DWORD GetTickCount() { return 0; }

// No market tables: an instrument's class is unknown.
TMarketData* MarketAt(int) { return nullptr; }
BYTE TMarketData::ClassOfInstrument(int) const { return kNoClass; }
