#include "feed/replies/reply_dispatch.h"

#include <cstdarg>
#include <cstring>

#include "feed/replies/cache_file_io.h"
#include "marketdata/custom_messages.h"
#include "feed/replies/reply_part.h"
#include "feed/requests/request_kinds.h"
#include "feed/requests/request_operations.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/create_directories.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"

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

void Announce(BYTE type, DWORD low, LPARAM lParam) {
  if (gMainFrameWnd)
    PostMessageA(gMainFrameWnd, WM_DATA_ARRIVED, (static_cast<WPARAM>(type) << 16) | (low & 0xFFFF), lParam);
}

bool FormatPath(char* out, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = vsnprintf(out, size, format, args);
  va_end(args);
  return written >= 0 && written < size;
}

bool MarketFilePath(const TMarketData& market, const char* folder, const char* name, char* out, int size) {
  char directory[MAX_PATH];
  if (!FormatPath(directory, sizeof directory, "%sdata\\%s\\%s", gDataRoot, market.description.directory, folder))
    return false;
  CreateDirectories(directory);
  return FormatPath(out, size, "%sData\\%s\\%s\\%s", gDataRoot, market.description.directory, folder, name);
}

bool StoreReplyBytes(const char* path, const BYTE* bytes, int length, bool replace, bool deleteOnFailure) {
  if (length < 0) return false;
  const HANDLE file = OpenForWriting(path, replace);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool good = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                    WriteAll(file, bytes, static_cast<DWORD>(length));
  CloseHandle(file);
  if (!good && deleteOnFailure) DeleteFileA(path);
  return good;
}

void ResetReplyState() {
  ResetNewsState();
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
  if (length <= 0 || !body) return 0;
  const ReplyPart part{head, body, length, errorText};
  handler(part);
  if (part.Last() && gReqQueue.CompleteRequest(head) == 1) RequestNewsList(false, 0);
  return 0;
}
