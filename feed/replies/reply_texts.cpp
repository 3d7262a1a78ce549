// Replies that write texts and opaque files: news, notes, weights, F10 and
// base texts, base indexes, system and instant messages.
#include <cstring>
#include <vector>

#include "feed/replies/cache_file_io.h"
#include "feed/replies/reply_part.h"
#include "feed/replies/reply_sinks.h"
#include "feed/replies/whole_reply.h"
#include "feed/requests/request_kinds.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/create_directories.h"
#include "marketdata/cache/cache_file_time.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/news_index.h"

namespace {

constexpr int kSubKindAt = 0;
constexpr int kPayloadAt = 2;

// Wire news list item.
constexpr int kNewsItemWireSize = 90;
constexpr int kNewsTypeAt = 1;
constexpr int kNewsIdAt = 2;
constexpr int kNewsTimeAt = 6;
constexpr int kNewsTitleAt = 10;
constexpr int kNewsTitleKept = 79;
constexpr DWORD kNewsListAnnounced = 0;
constexpr DWORD kNewsTextAnnounced = 2;

// Notes list record (file) from the wire item of the same size.
constexpr int kNoteRecordSize = 108;
constexpr int kNoteHeadBytes = 6;  // sub-kind, category, number, u16: copied as they come
constexpr int kNoteMarkAt = 6;
constexpr WORD kNoteMark = 1;
constexpr int kNoteTitleAt = 8;
constexpr int kNoteTitleWireAt = 6;
constexpr int kNoteTitleSize = 80;
constexpr int kNoteNameAt = 88;
constexpr int kNoteNameWireAt = 90;
constexpr int kNoteTimeAt = 104;
constexpr int kNoteTimeWireAt = 86;
constexpr BYTE kNotesList = 0;
constexpr BYTE kNoteText = 1;

// Weights and F10 texts: market, u32, code, data.
constexpr int kWeightCodeAt = 5;
constexpr int kWeightDataAt = 13;
// The ex-rights record of a weight file, as the K-line chart reads it.
constexpr DWORD kWeightRecordSize = 36;
// Base index and base text: market, code, section kind.
constexpr int kBaseCodeAt = 1;
constexpr int kBaseSectionAt = 9;
constexpr int kBaseIndexDataAt = 14;
constexpr int kBaseIndexBlock = 256;
constexpr int kBaseOffsetAt = 90;
constexpr int kBaseTextDataAt = 98;
// A base text section never starts this far into its file.
constexpr LONG kMaxBaseTextOffset = 16 * 1024 * 1024;

constexpr int kMessageTextAt = 4;
constexpr char kSystemMessagesFile[] = ".\\SYSMSG.TXT";
constexpr char kRealtimeMessagesFile[] = ".\\RTMSG.TXT";
constexpr char kRealtimeMessagesTrace[] = "即时消息接收完毕 (DispatchInfo)";

DWORD ReadDword(const BYTE* p) {
  DWORD value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

LONGLONG gNewsTextId = -1;
DWORD gBaseTextWritten = 0;
// The texts and lists that are cached whole or not at all, one reply of each
// under way at a time.
WholeReply gNewsText;
WholeReply gNotesList;
WholeReply gNoteText;
WholeReply gF10Text;
WholeReply gSystemMessages;
WholeReply gRealtimeMessages;
bool gBaseTextRefused = false;

void OnNewsList(const ReplyPart& part) {
  const int items = (part.length - kPayloadAt) / kNewsItemWireSize;
  if (items > 0) gNewsIndex.EnsureRoom(items);
  for (int i = 0; i < items; ++i) {
    const BYTE* wire = part.body + kPayloadAt + i * kNewsItemWireSize;
    NEWSITEM item{};
    item.typeAndRead = static_cast<DWORD>(wire[kNewsTypeAt]) << 1;
    item.id = ReadDword(wire + kNewsIdAt);
    item.dateTime = ReadDword(wire + kNewsTimeAt);
    std::memcpy(item.title, wire + kNewsTitleAt, kNewsTitleKept);
    item.title[kNewsTitleKept] = 0;
    gNewsIndex.Insert(item, true);
  }
  if (part.Last() && !gNewsIndex.fetching) Announce(kWireNews, kNewsListAnnounced, 0);
}

void OnNewsText(const ReplyPart& part) {
  if (part.First()) gNewsTextId = gReqQueue.FindNewsTextInFlight();
  if (gNewsTextId < 0) return;
  char folder[MAX_PATH], path[MAX_PATH];
  if (FormatPath(folder, sizeof folder, "%sdata\\info", gDataRoot)) (void)CreateDirectories(folder);
  NewsBodyPath(static_cast<DWORD>(gNewsTextId), path, sizeof path);
  const LONGLONG id = gNewsTextId;
  if (part.Last()) gNewsTextId = -1;
  if (!gNewsText.Take(part, part.body + kPayloadAt, part.length - kPayloadAt)) return;
  if (StoreWholeReply(path, gNewsText.Bytes())) Announce(kWireNews, kNewsTextAnnounced, static_cast<LPARAM>(id));
  gNewsText.Drop();
}

void OnNotesList(const ReplyPart& part) {
  const int category = part.body[1];
  char folder[MAX_PATH], path[MAX_PATH];
  if (!FormatPath(folder, sizeof folder, "%sdata\\notes", gDataRoot) ||
      !FormatPath(path, sizeof path, "%s\\notes%d.ls2", folder, category))
    return;
  (void)CreateDirectories(folder);  // the store below reports
  std::vector<BYTE> records;
  for (int at = kPayloadAt; at + kNoteRecordSize <= part.length; at += kNoteRecordSize) {
    const BYTE* wire = part.body + at;
    BYTE record[kNoteRecordSize] = {};
    std::memcpy(record, wire, kNoteHeadBytes);
    std::memcpy(record + kNoteMarkAt, &kNoteMark, sizeof kNoteMark);
    std::memcpy(record + kNoteTitleAt, wire + kNoteTitleWireAt, kNoteTitleSize);
    std::memcpy(record + kNoteNameAt, wire + kNoteNameWireAt, kNoteNameSize);
    std::memcpy(record + kNoteTimeAt, wire + kNoteTimeWireAt, sizeof(DWORD));
    records.insert(records.end(), record, record + kNoteRecordSize);
  }
  if (!gNotesList.Take(part, records.data(), static_cast<int>(records.size()))) return;
  if (StoreWholeReply(path, gNotesList.Bytes())) Announce(kWireNotes, 0, category);
  gNotesList.Drop();
}

void OnNoteText(const ReplyPart& part) {
  char name[kNoteNameSize];
  if (!gReqQueue.FindNoteInFlight(name)) return;
  name[kNoteNameSize - 1] = 0;
  char folder[MAX_PATH], path[MAX_PATH];
  // A note name names a file in the notes folder and nothing else.
  if (!IsSafeCacheCode(name)) return DropUnsafeReply(part, name);
  if (!FormatPath(folder, sizeof folder, "%sdata\\notes", gDataRoot) ||
      !FormatPath(path, sizeof path, "%s\\%s", folder, name))
    return;
  (void)CreateDirectories(folder);
  if (!gNoteText.Take(part, part.body + kPayloadAt, part.length - kPayloadAt)) return;
  if (StoreWholeReply(path, gNoteText.Bytes()) && gReplySinks.showNote) gReplySinks.showNote(name);
  gNoteText.Drop();
}

// The file of an instrument's reply in the market folder `folder`: "<code><suffix>".
bool InstrumentFile(const ReplyPart& part, int codeAt, const char* folder, const char* suffix, char* path,
                    TMarketData** market) {
  *market = ReplyMarket(part.body[0]);
  if (!*market || part.length < codeAt + kWireCodeSize) return false;
  char code[kReplyCodeSize];
  CodeOfField(part.body + codeAt, code);
  if (MarketFilePath(**market, folder, code, suffix, path, MAX_PATH)) return true;
  DropUnsafeReply(part, code);
  return false;
}

void AnnounceInstrument(const ReplyPart& part, BYTE type, DWORD low, int codeAt) {
  STKPTR instrument;
  if (part.Last() && FindReplyInstrument(part.body[0], part.body + codeAt, instrument))
    Announce(type, low, instrument.Packed());
}

// Weights and base indexes: appended, a failed write deletes the file, the
// last part stamps it; the part's bytes go after the file's whole
// `recordSize`-byte records.
void AppendInstrumentFile(const ReplyPart& part, const char* path, int dataAt, int length, DWORD recordSize) {
  if (length < 0) return;
  if (StoreReplyBytes(path, part.body + dataAt, length, false, true, recordSize) && part.Last())
    StampCacheFileAt(path);
}

// The file of one section of an instrument's base data: "<code><section><extension>".
bool BaseSectionFile(const ReplyPart& part, int section, const char* extension, char* path) {
  char suffix[16];
  snprintf(suffix, sizeof suffix, "%u%s", static_cast<unsigned>(section), extension);
  TMarketData* market;
  return InstrumentFile(part, kBaseCodeAt, "base", suffix, path, &market);
}

}  // namespace

void ResetNewsState() { gNewsTextId = -1; }

void DropGatheredTexts() {
  for (WholeReply* reply : {&gNewsText, &gNotesList, &gNoteText, &gF10Text, &gSystemMessages, &gRealtimeMessages})
    reply->Drop();
}

void ResetBaseTextState() {
  gBaseTextWritten = 0;
  gBaseTextRefused = false;
}

void OnNews(const ReplyPart& part) {
  if (part.length < kPayloadAt) return;
  if (part.body[kSubKindAt] == kNewsList) OnNewsList(part);
  else if (part.body[kSubKindAt] == kNewsText) OnNewsText(part);
}

void OnNotes(const ReplyPart& part) {
  if (part.length < kPayloadAt) return;
  if (part.body[kSubKindAt] == kNotesList) OnNotesList(part);
  else if (part.body[kSubKindAt] == kNoteText) OnNoteText(part);
}

void OnWeights(const ReplyPart& part) {
  TMarketData* market;
  char path[MAX_PATH];
  if (!InstrumentFile(part, kWeightCodeAt, "weight", ".wgt", path, &market)) return;
  // A weights reply starts after the whole records of the file it appends to;
  // its later parts go on where the part before ended, whatever byte of a record that was.
  AppendInstrumentFile(part, path, kWeightDataAt, part.length - kWeightDataAt,
                       part.First() ? kWeightRecordSize : 1);
  AnnounceInstrument(part, kWireWeights, 0, kWeightCodeAt);
}

void OnF10Text(const ReplyPart& part) {
  TMarketData* market;
  char path[MAX_PATH];
  if (!InstrumentFile(part, kWeightCodeAt, "base", ".Txt", path, &market)) return gF10Text.Drop();
  if (!gF10Text.Take(part, part.body + kWeightDataAt, part.length - kWeightDataAt)) return;
  if (StoreWholeReply(path, gF10Text.Bytes())) AnnounceInstrument(part, kWireF10Text, 0, kWeightCodeAt);
  gF10Text.Drop();
}

void OnBaseIndex(const ReplyPart& part) {
  if (part.length < kBaseIndexDataAt) return;
  const int section = part.body[kBaseSectionAt];
  char path[MAX_PATH];
  if (!BaseSectionFile(part, section, ".idx", path)) return;
  const int whole = (part.length - kBaseIndexDataAt) / kBaseIndexBlock * kBaseIndexBlock;
  AppendInstrumentFile(part, path, kBaseIndexDataAt, whole, kBaseIndexBlock);
  AnnounceInstrument(part, kWireBaseIndex, static_cast<DWORD>(section), kBaseCodeAt);
}

void OnBaseText(const ReplyPart& part) {
  if (part.length < kBaseTextDataAt) return;
  const int section = part.body[kBaseSectionAt];
  char path[MAX_PATH];
  if (!BaseSectionFile(part, section, ".txt", path)) return;
  LONG offset = static_cast<LONG>(ReadDword(part.body + kBaseOffsetAt));
  if (offset < 0) offset = 0;
  if (part.First()) {
    gBaseTextWritten = 0;
    gBaseTextRefused = offset > kMaxBaseTextOffset;
  }
  if (!gBaseTextRefused && offset <= kMaxBaseTextOffset) {
    const HANDLE file = OpenForWriting(path, false);
    if (file != INVALID_HANDLE_VALUE) {
      const DWORD size = GetFileSize(file, nullptr);
      if (part.First() && size < static_cast<DWORD>(offset)) {
        // Extending through the end of file fills the gap with zero bytes.
        // A gap not filled fails the write at the offset below.
        if (SetFilePointer(file, offset, nullptr, FILE_BEGIN) == static_cast<DWORD>(offset)) (void)SetEndOfFile(file);
      }
      const DWORD at = static_cast<DWORD>(offset) + gBaseTextWritten;
      const DWORD length = static_cast<DWORD>(part.length - kBaseTextDataAt);
      if (SetFilePointer(file, static_cast<LONG>(at), nullptr, FILE_BEGIN) == at &&
          WriteAll(file, part.body + kBaseTextDataAt, length))
        gBaseTextWritten += length;
      CloseHandle(file);
    }
  }
  AnnounceInstrument(part, kWireBaseText, static_cast<DWORD>(section), kBaseCodeAt);
}

void OnMessages(const ReplyPart& part) {
  const bool realtime = part.head.type == kWireRealtimeMessages;
  const char* path = realtime ? kRealtimeMessagesFile : kSystemMessagesFile;
  WholeReply& gathered = realtime ? gRealtimeMessages : gSystemMessages;
  const int length = part.length > kMessageTextAt ? part.length - kMessageTextAt : 0;
  if (!gathered.Take(part, part.body + (length ? kMessageTextAt : 0), length)) return;
  const bool stored = StoreWholeReply(path, gathered.Bytes());
  gathered.Drop();
  if (!stored) return;
  const LPARAM messageClass = realtime && part.length >= kMessageTextAt ? ReadDword(part.body) : 0;
  if (realtime && gReplySinks.trace) gReplySinks.trace(kRealtimeMessagesTrace);
  Announce(part.head.type, 0, messageClass);
}
