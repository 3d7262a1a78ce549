/*
 * Routes each reply part by its wire type to a handler and tells the request queue when the last
 * part has come. The helpers before DispatchReply serve those handlers: they turn wire fields into
 * a market, instrument or path, write bytes to files and post arrivals to the main frame. Some
 * handlers keep state between the parts of a reply, which ResetReplyState clears.
 */
#include "feed/replies/reply_dispatch.h"

#include <cstdarg>
#include <cstring>

#include "feed/replies/cache_file_io.h"
#include "feed/replies/name_table_store.h"
#include "marketdata/custom_messages.h"
#include "feed/replies/reply_part.h"
#include "feed/requests/request_kinds.h"
#include "feed/requests/request_operations.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/create_directories.h"
#include "feed/replies/reply_sinks.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"

// Of 3 parts, index 0 gives 33, 1 gives 66 and 2 gives 100; a count of 0 or less also gives 100,
// which keeps the division from meeting a zero.
int ReplyPercent(int index, int count) {
  if (count <= 0 || index + 1 >= count) return 100;
  return (index * 100 + 100) / count;
}

int ReplyPart::Percent() const { return ReplyPercent(head.partIndex, head.partCount); }

TMarketData* ReplyMarket(int market) {
  if (market < 0 || market >= gMarketCount) return nullptr;
  TMarketData* table = MarketAt(market);
  return table && !table->error && table->names ? table : nullptr;
}

void CodeOfField(const BYTE* field, char* code) {
  std::memcpy(code, field, kWireCodeSize);
  code[kWireCodeSize] = 0;
}

// The market and index come from the record found, which StoreNameTable numbers by position, not
// from the arguments.
bool FindReplyInstrument(int market, const BYTE* codeField, STKPTR& out) {
  if (!ReplyMarket(market)) return false;
  char code[kReplyCodeSize];
  CodeOfField(codeField, code);
  int found = market;
  const STKNAME* name = LookupInstrument(code, found, false);
  if (!name) return false;
  out = STKPTR(name->market, 0, name->index);
  return true;
}

// The message is posted and handled later, so lParam must be a plain value, not a pointer to a
// local; OnTrendDay sends its pointer synchronously instead.
void Announce(BYTE type, DWORD low, LPARAM lParam) {
  if (gMainFrameWnd)
    PostMessageA(gMainFrameWnd, WM_DATA_ARRIVED, (static_cast<WPARAM>(type) << 16) | (low & 0xFFFF), lParam);
}

bool FormatPath(char* out, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = vsnprintf(out, size, format, args);
  va_end(args);
  // vsnprintf returns the length it needed without the terminator, so a result equal to size was
  // already cut.
  return written >= 0 && written < size;
}

bool MarketFilePath(const TMarketData& market, const char* folder, const char* code, const char* suffix, char* out,
                    int size) {
  char directory[MAX_PATH];
  if (!MarketDataPath(market, folder, nullptr, nullptr, nullptr, directory, sizeof directory) ||
      !MarketDataPath(market, folder, nullptr, code, suffix, out, size, "Data"))
    return false;
  (void)CreateDirectories(directory);  // the writes into it report
  return true;
}

void DropUnsafeReply(const ReplyPart& part, const char* code) {
  if (!gReplySinks.trace) return;
  char line[128];
  snprintf(line, sizeof line, "丢弃应答 %u：代码、名称或市场目录不能作文件名 (%.16s)",
           static_cast<unsigned>(part.head.type), code ? code : "");
  // Control characters in a code from the network would break up the trace line.
  for (char* c = line; *c; ++c)
    if (static_cast<unsigned char>(*c) < 0x20) *c = '?';
  gReplySinks.trace(line);
}

bool StoreReplyBytes(const char* path, const BYTE* bytes, int length, bool replace, bool deleteOnFailure,
                     DWORD recordSize) {
  if (length < 0 || recordSize == 0) return false;
  const HANDLE file = OpenForWriting(path, replace);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  // A 100-byte file of 32-byte records is written from 96. SetEndOfFile runs only when there is
  // such a tail, because new bytes shorter than it would leave its rest behind.
  const DWORD end = size == INVALID_FILE_SIZE ? size : size / recordSize * recordSize;
  const bool good = end != INVALID_FILE_SIZE &&
                    SetFilePointer(file, static_cast<LONG>(end), nullptr, FILE_BEGIN) == end &&
                    WriteAll(file, bytes, static_cast<DWORD>(length)) && (end == size || SetEndOfFile(file));
  CloseHandle(file);
  if (!good && deleteOnFailure) (void)DeleteFileA(path);  // a cache file: one that stays is asked for again
  return good;
}

void ResetReplyState() {
  // A part 1 from a new link could otherwise continue a table begun on the old one.
  DropGatheredNameTables();
  ResetNewsState();
  DropGatheredTexts();
  ResetBaseTextState();
}

int DispatchReply(const INFOHEAD& head, const BYTE* body, int length, char* errorText) {
  void (*handler)(const ReplyPart&) = nullptr;
  switch (head.type) {
    case kMsgServerNotice: handler = OnServerNotice; break;
    case kWireNameTable: handler = OnNameTable; break;
    case kWireQuoteSnapshot: handler = OnQuoteSnapshot; break;
    case kWireTrades: handler = OnMinuteSeries; break;
    case kWireTickSummary: handler = OnTickSummary; break;
    case kWireHistory: handler = OnBarHistory; break;
    case kWireNews: handler = OnNews; break;
    case kWireNotes: handler = OnNotes; break;
    case kWireWeights: handler = OnWeights; break;
    case kWireTicks: handler = OnTicks; break;
    case kWireF10Text: handler = OnF10Text; break;
    case kWirePasswordChange: handler = OnPasswordChanged; break;
    case kWireTrendDay: handler = OnTrendDay; break;
    case kWireAdvice: handler = OnAdvice; break;
    case kWireBaseIndex: handler = OnBaseIndex; break;
    case kWireBaseText: handler = OnBaseText; break;
    case kWireRanking: handler = OnRanking; break;
    case kWireInstrumentInfo: handler = OnInstrumentInfo; break;
    case kWireSystemMessages:
    case kWireRealtimeMessages: handler = OnMessages; break;
    default: return -1;
  }
  // Handlers such as OnNameTable read body[0] without a length test, so an empty part must stop
  // here; it does not complete the request either.
  if (length <= 0 || !body) return 0;
  const ReplyPart part{head, body, length, errorText};
  // The handler tells the main frame, whose windows may ask for more at once.
  if (part.Last()) gReqQueue.ReplyArriving();
  // The handler runs before CompleteRequest because OnBarHistory and OnRanking look up their own
  // request while it is still in flight.
  handler(part);
  if (part.Last() && gReqQueue.CompleteRequest(head) == 1) RequestNewsList(false, 0);
  return 0;
}
