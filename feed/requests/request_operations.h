// The request operations: each checks the user's rights, the queue and the
// local cache, and queues a REQINFO in gReqQueue only for what is missing.
// All fail silently: without a right, with the same request queued or with a
// current cache file they queue nothing, and the caller reads its local file.
// GUI thread only.
#pragma once

#include "feed/requests/reqinfo.h"
#include "foundation/containers/earray.h"
#include "foundation/files/packtime.h"
#include "marketdata/news_index.h"

// The user's right to the market's instruments of that class.
bool HasMarketRight(int market, int cls);

// Whether a file-backed request must be asked, and with what Value and Data
// (both 0 unless set): kinds 13 and 26 ask when the file is from another
// completed trading day (and delete it); kind 35 when the file predates the
// login or the trading day (and deletes it and its .txt), or for sections
// other than 1 and 2 with Value = size / 256; kinds 6 and 7 (`value` the
// file kind on entry) ask for the days after the file's last bar (forward)
// or the bars before its first (older). A file that cannot be opened always asks.
bool PrepareFileRequest(int kind, int market, int cls, const char* path, DWORD& value, DWORD& data, bool older);

void RequestNameTable(int market);
void RequestHistory(int market, int index, int periodCode, int n, bool older, DWORD requester);
void RequestTicks(int market, int index, DWORD requester);
void RequestTrades(int market, int index, DWORD requester);
void RequestTickSummary(int market, int index, DWORD value, DWORD requester);
void RequestTrend(int market, int index, PACKTIME date, DWORD requester);
void RequestNoteList(int category);
// `name`: the 16-byte note name; its last byte is not sent.
void RequestNoteText(int category, const char* name, int number);
// The items before the oldest (older) or after the newest held of the type (0 any).
void RequestNewsList(bool older, int type);
void RequestNewsText(const NEWSITEM& item);
// True when queued.
bool RequestBaseIndex(int market, int index, int section, DWORD requester);
void RequestBaseText(int market, int index, int section, const char* text, DWORD value, DWORD data, DWORD requester);
void RequestWeights(int market, int index, DWORD requester);
void RequestInstrumentInfo(int market, int index);
// `keys` (MemAlloc, `count` keys; or null to rank a whole category block, `count` then its id) belongs to
// the request from here on. `mode` 0 hands the result to the requesting view
// as a file, 1 updates the fast-change column. A field the server cannot sort
// by frees the keys and queues nothing: false.
bool RequestSortData(DWORD extra, DWORD fieldId, int count, STKMS* keys, DWORD requester, int mode);
void RequestSystemMessages();
void RequestRealtimeMessages(DWORD messageClass);
// `list` (new-allocated) belongs to the request from here on.
void RequestQuoteSnapshot(EArray<STKMS>* list);
// `password`: 12 bytes, the last one not sent.
void RequestPasswordChange(const char* password);
