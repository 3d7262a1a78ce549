// Replies that update tables in memory: notices, name tables, quote
// snapshots, instrument information, rankings.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "feed/replies/cache_file_io.h"
#include "marketdata/custom_messages.h"
#include "feed/link/link_route.h"
#include "feed/login/session_credentials.h"
#include "feed/replies/name_table_store.h"
#include "feed/replies/reply_part.h"
#include "feed/replies/reply_sinks.h"
#include "feed/requests/request_kinds.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/text_buffer.h"
#include "marketdata/agents/data_agent.h"

namespace {

constexpr int kNoticeLevelAt = 2;
constexpr int kNoticeTextAt = 3;
constexpr BYTE kShownNoticeLevel = 20;
constexpr char kPasswordChangedText[] = "用户密码修改成功，下次登录时请使用新密码。  ";

// Quote snapshot record: market, index, then the 25 bytes after the filled
// flag of the instrument's info record.
constexpr int kSnapshotRecordSize = 28;
constexpr int kSnapshotInfoAt = 3;
constexpr int kSnapshotReferenceAt = 24;

constexpr int kInstrumentInfoCodeAt = 1;
constexpr int kInstrumentInfoAt = 9;

constexpr int kRankingDataAt = 1;
// The answer as it arrives, in a file of this process alone (the temporary
// folder is shared by every copy of the program and every user).
constexpr char kRankingFileFormat[] = "sortdata%lu.tmp";
constexpr int kRankingNumbers = 32768;
constexpr int kRankingToFile = 0;
constexpr int kRankingFastChange = 1;
// Fast-change record: market, index, value A, value B.
constexpr int kFastChangeRecordSize = 11;

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

void PostNotice(char* errorText, const char* text, int length) {
  AnsiStringToBuffer(std::string_view(text, length), errorText, kErrorTextSize);
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_SERVER_NOTICE, 0, 0);
}

bool TempFilePath(const char* name, char* out, int size) {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  return length > 0 && length < sizeof folder && FormatPath(out, size, "%s%s", folder, name);
}

// A fresh "%s%d.tmp" in the temporary folder that the ranking moves to; -1 when none was free.
int FreeRankingNumber(char* path, int size) {
  static bool seeded = false;
  if (!seeded) {
    srand(static_cast<unsigned>(time(nullptr)));
    seeded = true;
  }
  for (int attempt = 0; attempt < kRankingNumbers; ++attempt) {
    const int number = rand() % kRankingNumbers;
    char name[16];
    snprintf(name, sizeof name, "%d.tmp", number);
    if (TempFilePath(name, path, size) && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return number;
  }
  return -1;
}

void ApplyFastChange(const char* path) {
  const LONG size = CacheFileSize(path);
  for (LONG at = 0; size > 0 && at + kFastChangeRecordSize <= size; at += kFastChangeRecordSize) {
    BYTE record[kFastChangeRecordSize];
    if (ReadFileAt(path, static_cast<DWORD>(at), record, kFastChangeRecordSize) != kFastChangeRecordSize) break;
    TMarketData* market = ReplyMarket(record[0]);
    const WORD index = ReadWord(record + 1);
    if (!market || index >= market->count) continue;
    float a, b;
    std::memcpy(&a, record + 3, sizeof a);
    std::memcpy(&b, record + 7, sizeof b);
    // A divisor that truncates to 0, or is no number at all, gives 0, as does
    // a value that is no number; one past the float's range is kept as the
    // largest float of its sign.
    const bool noDivisor = !(std::fabs(b) >= 1.0f);
    const double change = noDivisor ? 0.0 : (static_cast<double>(a) - b) * 100 / b;
    market->quotes[index].fastChange =
        std::isfinite(change) ? static_cast<float>(std::clamp(change, -static_cast<double>(FLT_MAX),
                                                              static_cast<double>(FLT_MAX)))
                              : 0.0f;
  }
}

}  // namespace

void OnServerNotice(const ReplyPart& part) {
  if (part.length <= kNoticeTextAt || part.body[kNoticeLevelAt] < kShownNoticeLevel) return;
  const char* text = reinterpret_cast<const char*>(part.body + kNoticeTextAt);
  PostNotice(part.errorText, text, static_cast<int>(strnlen(text, part.length - kNoticeTextAt)));
}

void OnPasswordChanged(const ReplyPart& part) {
  CommitPendingSessionPassword();
  PostNotice(part.errorText, kPasswordChangedText, sizeof kPasswordChangedText - 1);
}

void OnNameTable(const ReplyPart& part) {
  TMarketData* market = ReplyMarket(part.body[0]);
  if (!market) return;
  const auto replacing = [market] {
    if (gMainFrameWnd)
      SendMessageA(gMainFrameWnd, WM_DATA_ARRIVED, static_cast<WPARAM>(kWireNameTable) << 16 | kNameTableReplacing,
                   market->market);
  };
  if (!GatherNameTablePart(*market, part.head.partIndex, part.head.partCount, part.body + 1, part.length - 1,
                           replacing))
    return;
  (void)StoreNameTable(*market);  // held in memory; the next login downloads it again
  if (gMainFrameWnd)
    SendMessageA(gMainFrameWnd, WM_DATA_ARRIVED, static_cast<WPARAM>(kWireNameTable) << 16, market->market);
}

void OnQuoteSnapshot(const ReplyPart& part) {
  for (int at = 0; at + kSnapshotRecordSize <= part.length; at += kSnapshotRecordSize) {
    const BYTE* record = part.body + at;
    TMarketData* market = ReplyMarket(record[0]);
    const WORD index = ReadWord(record + 1);
    if (!market || !market->infos || index >= market->count) continue;
    STKINFO& info = market->infos[index];
    float reference;
    std::memcpy(&reference, record + kSnapshotReferenceAt, sizeof reference);
    if (info.filled && info.reference == reference) continue;
    info.filled = 1;
    std::memcpy(reinterpret_cast<BYTE*>(&info) + 1, record + kSnapshotInfoAt, kStkInfoSize - 1);
    ReloadInstrumentAgents(STKPTR(market->market, 0, index));
  }
  if (part.Last()) Announce(kWireQuoteSnapshot, 0, 0);
}

void OnInstrumentInfo(const ReplyPart& part) {
  if (part.length < kInstrumentInfoAt + kStkExInfoSize) return;
  TMarketData* market = ReplyMarket(part.body[0]);
  if (!market || !market->exInfos) return;
  char code[kReplyCodeSize];
  CodeOfField(part.body + kInstrumentInfoCodeAt, code);
  const int index = market->FindInstrumentIndex(code);
  if (index < 0) return;
  std::memcpy(&market->exInfos[index], part.body + kInstrumentInfoAt, kStkExInfoSize);
  if (part.Last()) Announce(kWireInstrumentInfo, 0, STKPTR(market->market, 0, index).Packed());
}

// The first part starts the file afresh and only where no one else's file
// stands; false when that could not be done.
bool StartRankingFile(const char* path) {
  (void)DeleteFileA(path);  // the CREATE_NEW below fails when it stays
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void OnRanking(const ReplyPart& part) {
  char name[32];
  std::snprintf(name, sizeof name, kRankingFileFormat, static_cast<unsigned long>(GetCurrentProcessId()));
  char path[MAX_PATH];
  if (!TempFilePath(name, path, sizeof path)) return;
  if (part.First() && !StartRankingFile(path)) return;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return;
  // A part not stored reads as fewer rows; the list asks again at its next refresh.
  (void)StoreReplyBytes(path, part.body + kRankingDataAt, part.length - kRankingDataAt, false, false);
  if (!part.Last()) return;
  DWORD requester = 0, extra = 0;
  const int mode = gReqQueue.FindSortRequestInFlight(&requester, &extra);
  if (mode == kRankingToFile) {
    char target[MAX_PATH];
    const int number = FreeRankingNumber(target, sizeof target);
    if (number < 0 || !MoveFileA(path, target)) return;
    if (gReplySinks.sortDataReady) gReplySinks.sortDataReady(requester, number, extra);
  } else if (mode == kRankingFastChange) {
    ApplyFastChange(path);
    (void)DeleteFileA(path);  // read; the next answer starts it afresh
    if (gReplySinks.repaintFastChange) gReplySinks.repaintFastChange(requester);
  }
}
