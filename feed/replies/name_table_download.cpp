#include "feed/replies/name_table_download.h"

#include <cstring>

#include "feed/replies/name_table_store.h"
#include "feed/requests/request_kinds.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/cache/replace_file.h"

namespace {

// Second-code record: the instrument's 7 extra bytes, then its code.
constexpr int kExtraRecordSize = 14;
constexpr int kExtraCodeAt = 7;
// No reply of a name table has more parts than a part index can count.
constexpr int kMaxReplyFrames = 65536;

// Reads the frames of one reply of `type`, handing each body after its first
// byte to `take`. False when a read failed.
template <typename Take>
bool ReadReply(TFrameClnt& link, BYTE type, Take take) {
  for (int frames = 0; frames < kMaxReplyFrames; ++frames) {
    if (link.ReadHeaderBlocking() != 1 || link.ReadBodyBlocking() < 0) return false;
    const INFOHEAD& head = link.Head();
    if (head.type == type && link.BodyLength() > 0) take(link.Body() + 1, link.BodyLength() - 1);
    if (head.type == type && head.partIndex + 1 >= head.partCount) return true;
  }
  return false;
}

bool Ask(TFrameClnt& link, BYTE kind, int market) {
  REQINFO r;
  r.Kind = kind;
  r.Market = static_cast<WORD>(market);
  return SendRequest(link, r) >= 0;
}

void TakeExtras(TMarketData& market, const BYTE* bytes, int length) {
  for (int at = 0; at + kExtraRecordSize <= length; at += kExtraRecordSize) {
    char code[kCodeSize + 1] = {};
    std::memcpy(code, bytes + at + kExtraCodeAt, kCodeSize);
    const int index = market.FindInstrumentIndex(code);
    if (index >= 0) std::memcpy(market.extras[index].code, bytes + at, kCodeSize);
  }
}

}  // namespace

int DownloadNameTable(TFrameClnt& link, TMarketData& market) {
  if (!market.names) return -1;
  if (!Ask(link, kReqNameTable, market.market)) return -1;
  market.count = 0;
  ++gNameTablesRevision;
  if (!ReadReply(link, kWireNameTable, [&](const BYTE* bytes, int length) {
        AppendNameRecords(market, bytes, length);
      }))
    return -1;
  (void)StoreNameTable(market);  // held in memory; the next login downloads it again
  if (market.market != kMarketWithExtras || !market.extras) return market.count;
  if (!Ask(link, kReqNameExtras, market.market) ||
      !ReadReply(link, kWireNameExtras, [&](const BYTE* bytes, int length) { TakeExtras(market, bytes, length); }))
    return -1;
  char path[MAX_PATH];
  market.TableFilePath("nametble", path, sizeof path);
  // Held in memory; the next login downloads them again.
  (void)ReplaceFileContents(path, market.extras, static_cast<size_t>(market.count) * sizeof(STKEXTRA));
  return market.count;
}
