// What the reply handlers share: the part being handled and the look-ups,
// paths and announcements every handler uses.
#pragma once

#include <cstdio>

#include "feed/link/infohead.h"
#include "marketdata/instruments/market_data.h"
#include "marketdata/instruments/stkptr.h"

struct ReplyPart {
  const INFOHEAD& head;
  const BYTE* body;
  int length;
  char* errorText;

  bool First() const { return head.partIndex == 0; }
  bool Last() const { return head.partIndex + 1 >= head.partCount; }
  int Percent() const;
};

// Room for the 8-byte code field and a terminator.
constexpr int kReplyCodeSize = 9;

// The market of a number from the network: null unless below gMarketCount and loaded.
TMarketData* ReplyMarket(int market);
// The code of an 8-byte code field, terminated.
void CodeOfField(const BYTE* field, char* code);
// The instrument of (market, code field); false when no name table holds it.
bool FindReplyInstrument(int market, const BYTE* codeField, STKPTR& out);
// Posts WM_DATA_ARRIVED (type in the high word, `low` in the low word) to the main frame.
void Announce(BYTE type, DWORD low, LPARAM lParam);
// snprintf that fails (false) instead of cutting the path.
bool FormatPath(char* out, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The instrument file "<code><suffix>" in the market's sub-folder `folder`
// (MarketDataPath), the folder created when missing; false when the code or
// the market's directory is refused or the path does not fit.
bool MarketFilePath(const TMarketData& market, const char* folder, const char* code, const char* suffix, char* out,
                    int size);
// A reply whose instrument code, note name or market folder cannot name a file is
// dropped: nothing is written or deleted, and the trace hears of it.
void DropUnsafeReply(const ReplyPart& part, const char* code);

// Writes the bytes to the file: replacing it on `replace`, else appending.
// A file of `recordSize`-byte records is appended to after its whole records:
// a torn tail that an interrupted write left is written over and cut off.
// A failed or short write deletes the file when `deleteOnFailure`. True when
// everything was written.
[[nodiscard]] bool StoreReplyBytes(const char* path, const BYTE* bytes, int length, bool replace, bool deleteOnFailure,
                     DWORD recordSize = 1);

// Handlers by wire type.
void OnServerNotice(const ReplyPart& part);
void OnPasswordChanged(const ReplyPart& part);
void OnNameTable(const ReplyPart& part);
void OnQuoteSnapshot(const ReplyPart& part);
void OnInstrumentInfo(const ReplyPart& part);
void OnRanking(const ReplyPart& part);
void OnMinuteSeries(const ReplyPart& part);
void OnTickSummary(const ReplyPart& part);
void OnTicks(const ReplyPart& part);
void OnBarHistory(const ReplyPart& part);
void OnTrendDay(const ReplyPart& part);
void OnAdvice(const ReplyPart& part);
void OnNews(const ReplyPart& part);
void OnNotes(const ReplyPart& part);
void OnWeights(const ReplyPart& part);
void OnF10Text(const ReplyPart& part);
void OnBaseIndex(const ReplyPart& part);
void OnBaseText(const ReplyPart& part);
void OnMessages(const ReplyPart& part);

// Between-part state of the handlers that keep any.
void ResetNewsState();
// Drops the parts of whole-file replies gathered so far.
void DropGatheredTexts();
void ResetBaseTextState();
