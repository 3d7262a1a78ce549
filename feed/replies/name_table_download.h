// The blocking download of a market's name table (and, for the market that
// keeps them, the second codes) while the market tables are being loaded.
#pragma once

#include "feed/link/frame_client.h"
#include "marketdata/instruments/market_data.h"

// Asks for the table on the blocking link and reads its reply frames until
// the last part (frames of other types and empty bodies are skipped), then
// writes nametbl.<ext>; for market kMarketWithExtras also the second codes
// into nametble.<ext>. The instrument count, or -1 when a send or read
// failed (the records appended so far stay).
int DownloadNameTable(TFrameClnt& link, TMarketData& market);
